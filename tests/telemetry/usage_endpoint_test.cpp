// The usage server setting, request URLs, the action names allowed to leave, and the page texts
// shown instead of statistics.
#include "markup/markup.h"
#include "storage/settings.h"
#include "telemetry/usage_endpoint.h"
#include "telemetry/usage_page_text.h"

#include <gtest/gtest.h>

namespace {

std::string plainText(const QString& markup) {
    std::string text;
    for (const TextRun& run : parseMarkup(markup.toStdString(), classesFor(MarkupDisplay::UsageStatistics)))
        text += run.text;
    return text;
}

TEST(UsageServerSetting, StateOfEachKindOfAddress) {
    const struct {
        const char* url;
        bool off;
        UsageServerState state;
    } cases[] = {
        {"", false, UsageServerState::NotSet},
        {"   ", false, UsageServerState::NotSet},
        {"https://stats.example.org", false, UsageServerState::Active},
        {" https://127.0.0.1:8443/ ", false, UsageServerState::Active},
        {"HTTPS://Stats.Example.org:8443/valvenix", false, UsageServerState::Active},
        {"https://[::1]:8443", false, UsageServerState::Active},
        {"http://stats.example.org", false, UsageServerState::NotHttps},
        {"stats.example.org", false, UsageServerState::NotHttps},
        {"ftp://stats.example.org", false, UsageServerState::NotHttps},
        {"https://", false, UsageServerState::NotHttps},
        {"https://me:secret@stats.example.org", false, UsageServerState::NotHttps},
        {"https://stats.example.org/?id=42", false, UsageServerState::NotHttps},
        {"https://stats.example.org/#top", false, UsageServerState::NotHttps},
        {"https://stats.example.org", true, UsageServerState::SwitchedOff},
        {"", true, UsageServerState::SwitchedOff},
    };
    for (const auto& c : cases) {
        const UsageServerSetting setting{c.url, c.off};
        EXPECT_EQ(usageServerState(setting), c.state) << '"' << c.url << "\" off=" << c.off;
        EXPECT_EQ(usageBaseUrl(setting).isEmpty(), c.state != UsageServerState::Active) << c.url;
    }
}

TEST(UsageServerSetting, RequestUrlsAppendThePathsToTheBase) {
    const struct {
        const char* base;
        const char* path;
        const char* query;
        const char* url;
    } cases[] = {
        {"https://127.0.0.1:8443", kUsageLogPath, "action=schema7",
         "https://127.0.0.1:8443/log/desktop.php?action=schema7"},
        {"https://127.0.0.1:8443/", kUsageWelcomePath, "", "https://127.0.0.1:8443/log/introduction.rtf"},
        {"https://stats.example.org/valvenix//", kUsageStatisticsPath, "",
         "https://stats.example.org/valvenix/log/getNewDatalog.php"},
        {"https://[::1]:9000", kUsageLogPath, "action=tube",
         "https://[::1]:9000/log/desktop.php?action=tube"},
    };
    for (const auto& c : cases) {
        const QUrl base = usageBaseUrl({c.base, false});
        EXPECT_EQ(usageRequestUrl(base, c.path, c.query).toString().toStdString(), c.url) << c.base;
    }
}

TEST(UsageActions, OnlyTheProgramsActionsPass) {
    const struct {
        const char* name;
        bool action;
    } cases[] = {
        {"schema1", true},          {"schema7", true},
        {"schema42", true},         {"tube", true},
        {"schema0", false},         {"schema43", false},
        {"schema07", false},        {"Schema7", false},
        {"tubes", false},           {"", false},
        {"ECC83 / 12AX7", false},   {"12AX7", false},
        {"EdRa=100k", false},       {"/home/user/.local/share/Morvane/Valvenix/valvenix.ini", false},
        {"schema7&user=me", false}, {"schema7 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUsageAction(c.name), c.action) << '"' << c.name << '"';
    EXPECT_EQ(solveAction(12), "schema12");
    EXPECT_TRUE(isUsageAction(kCurveAction));
}

TEST(UsagePageText, HelpNamesTheSettingsKeysForEveryInactiveState) {
    for (UsageServerState state :
         {UsageServerState::NotSet, UsageServerState::SwitchedOff, UsageServerState::NotHttps}) {
        const std::string text = plainText(usagePageHelp(state, "http://stats.example.org"));
        EXPECT_NE(text.find("Usage statistics"), std::string::npos) << text;
        EXPECT_NE(text.find(kUsageOffKey), std::string::npos) << text;
        EXPECT_NE(text.find(kUsageServerKey), std::string::npos) << text;
    }
    EXPECT_NE(plainText(usagePageHelp(UsageServerState::NotSet, "")).find("No usage server is set"),
              std::string::npos);
    EXPECT_NE(plainText(usagePageHelp(UsageServerState::SwitchedOff, "")).find("switched off"),
              std::string::npos);
    EXPECT_NE(
        plainText(usagePageHelp(UsageServerState::NotHttps, "http://x")).find("\"http://x\" is not an https"),
        std::string::npos);
}

TEST(UsagePageText, TextFromOutsideNeverBecomesATag) {
    // An address or a network message holding tag-like text shows as text and formats nothing.
    const struct {
        QString page;
        const char* shown;
    } cases[] = {
        {usagePageHelp(UsageServerState::NotHttps, "http://x/<b>bold</b><css=h1>"),
         "http://x/‹b›bold‹/b›‹css=h1›"},
        {usagePageFailure("https://127.0.0.1:1", "server said <color=00FF00>green</color><br>"),
         "server said ‹color=00FF00›green‹/color›‹br›"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(plainText(c.page).find(c.shown), std::string::npos) << plainText(c.page);
        for (const TextRun& run :
             parseMarkup(c.page.toStdString(), classesFor(MarkupDisplay::UsageStatistics)))
            EXPECT_NE(run.attributes.color, std::optional<std::uint32_t>(0x00FF00u)) << run.text;
    }
}

} // namespace
