/*
 * Checks the reading, lookup, changing and writing of ini files, and the number parser behind
 * integer values. A file is read into an IniFile, SetString changes it in memory, and Write puts
 * the result on disk. The tests compare whole file contents, because a write must keep comments,
 * blanks, line ends and foreign keys as they were. Failed reads and writes are provoked with
 * folders, binary data, oversized files, permissions and a file size limit.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct NumberCase {
    const char* name;
    const char* text;
    std::optional<int32_t> value;
};

// Parsing skips leading blanks, takes an optional sign and stops at the first character that is
// not a digit, so "12abc" gives 12 and "0x10" gives 0. A sign must touch its digits. Values out of
// range are clamped: "99999999999" gives 2147483647. No digits at all gives nullopt, which differs
// from a real 0.
const NumberCase kNumberCases[] = {
    {"Digits", "42", 42},
    {"Negative", "-1", -1},
    {"Plus", "+5", 5},
    {"TrailingText", "12abc", 12},
    {"LeadingBlanks", "  7", 7},
    {"Letters", "abc", std::nullopt},
    {"Empty", "", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"SignThenBlank", "- 3", std::nullopt},
    {"Hex", "0x10", 0},
    {"Huge", "99999999999", INT32_MAX},
    {"HugeNegative", "-99999999999", INT32_MIN},
    {"LowestInt", "-2147483648", INT32_MIN},
};

class ParseProfileIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseProfileIntTest, ReadsTheLeadingNumber)
{
    EXPECT_EQ(platform::ParseProfileInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Platform, ParseProfileIntTest, testing::ValuesIn(kNumberCases),
    [](const auto& param) { return std::string(param.param.name); });

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void; after a
// failed read the test still goes on with the returned file.
platform::IniFile ReadText(const ScratchDir& folder, const std::string& text)
{
    platform::IniFile file;
    EXPECT_EQ(file.Read(folder.Write("options.ini", text)), platform::IniReadStatus::Read);
    return file;
}

// Holds the awkward cases together: a key before any section, a repeated key, a repeated section
// in another case, a commented-out key, blanks around a key and its value, a quoted value and CRLF
// line ends.
const char kSample[] = "; settings\r\n"
                       "Stray=1\r\n"
                       "[other]\r\n"
                       "QuickMode=5\r\n"
                       "[Chess]\r\n"
                       "  quickmode = 7 \r\n"
                       "QuickMode=9\r\n"
                       "# QuickMode=3\r\n"
                       "PrecalcPath=\"/data/pre calc\"\r\n"
                       "Unknown=x\r\n"
                       "\r\n"
                       "[chess]\r\n"
                       "LogMoves=1\r\n";

TEST(IniFile, FindsTheFirstKeyOfTheFirstSectionWhateverTheCase)
{
    ScratchDir folder;
    const platform::IniFile file = ReadText(folder, kSample);
    // "[Chess]" is the first match for "chess", and its first matching line is "  quickmode = 7 ",
    // so the later 9 is not seen. Blanks around the value are dropped.
    EXPECT_EQ(file.GetString("chess", "QUICKMODE"), "7");
    EXPECT_EQ(file.GetString("CHESS", "precalcpath"), "/data/pre calc");
    EXPECT_EQ(file.GetString("other", "QuickMode"), "5");
    // Keys before any section, in a later section of the same name, or behind a comment mark are
    // not those of the first section.
    EXPECT_EQ(file.GetString("chess", "Stray"), std::nullopt);
    EXPECT_EQ(file.GetString("chess", "LogMoves"), std::nullopt);
    EXPECT_EQ(file.GetString("missing", "QuickMode"), std::nullopt);
    EXPECT_EQ(file.GetInt("chess", "QuickMode", 1), 7);
    // The default stands in for a value that is not a number, here "x", as well as for a missing
    // key.
    EXPECT_EQ(file.GetInt("chess", "Unknown", 1), 1);
    EXPECT_EQ(file.GetInt("chess", "Missing", 3), 3);
}

TEST(IniFile, AWriteChangesOneLineAndKeepsEveryOther)
{
    ScratchDir folder;
    platform::IniFile file = ReadText(folder, kSample);
    // One key exists and two are new. Only the first "quickmode" line changes; the second one and
    // the section "[chess]" further down stay as they are.
    file.SetString("chess", "QuickMode", "1");
    file.SetString("chess", "SchedulerLevels", "3");
    file.SetString("other", "New", "x");
    ASSERT_TRUE(file.Write(folder.File("options.ini")));
    // The key keeps its spelling and blanks; new keys follow the section's last line, before the
    // blank line, with the file's line end.
    EXPECT_EQ(ScratchDir::Read(folder.File("options.ini")),
        "; settings\r\n"
        "Stray=1\r\n"
        "[other]\r\n"
        "QuickMode=5\r\n"
        "New=x\r\n"
        "[Chess]\r\n"
        "  quickmode = 1\r\n"
        "QuickMode=9\r\n"
        "# QuickMode=3\r\n"
        "PrecalcPath=\"/data/pre calc\"\r\n"
        "Unknown=x\r\n"
        "SchedulerLevels=3\r\n"
        "\r\n"
        "[chess]\r\n"
        "LogMoves=1\r\n");
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* after;  // after setting chess/QuickMode to 0
};

// A new file gets "\\n", while an existing one keeps its own line end. A last line without an end
// gets one before the new key is added, and a UTF-8 mark stays in front without hiding the section
// behind it.
const WriteCase kWriteCases[] = {
    {"NoFile", "", "[chess]\nQuickMode=0\n"},
    {"NoSection", "[a]\r\nx=1\r\n", "[a]\r\nx=1\r\n[chess]\r\nQuickMode=0\r\n"},
    {"NoLastLineEnd", "[chess]\nLogMoves=1", "[chess]\nLogMoves=1\nQuickMode=0\n"},
    {"SectionOnly", "[chess]", "[chess]\nQuickMode=0\n"},
    {"Utf8Mark", "\xEF\xBB\xBF[chess]\nQuickMode=1\n", "\xEF\xBB\xBF[chess]\nQuickMode=0\n"},
    {"ValueWithLineEnd", "[chess]\nQuickMode=1\n", "[chess]\nQuickMode=0\n"},
};

TEST(IniFile, WritesTheSmallestChange)
{
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        platform::IniFile file;
        // With no text before, the file is not created, so Read answers Missing, which the check
        // below accepts.
        if (*c.before != '\0')
            folder.Write("options.ini", c.before);
        ASSERT_NE(file.Read(folder.File("options.ini")), platform::IniReadStatus::Unreadable);
        // The value must end at its first line end: "0\\r\\nInjected=1" is stored as "0", or the
        // rest would become a key of its own.
        file.SetString("chess", "QuickMode", std::string(c.name) == "ValueWithLineEnd" ? "0\r\nInjected=1" : "0");
        ASSERT_TRUE(file.Write(folder.File("options.ini")));
        EXPECT_EQ(ScratchDir::Read(folder.File("options.ini")), c.after);
    }
}

TEST(IniFile, AWriteKeepsTheFilesPermissions)
{
    ScratchDir folder;
    const std::string path = folder.Write("options.ini", "[chess]\n");
    // A newly created file usually gets wider permissions than these, so a write that replaces the
    // file without carrying them over would show.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    platform::IniFile file;
    ASSERT_EQ(file.Read(path), platform::IniReadStatus::Read);
    file.SetString("chess", "QuickMode", "1");
    ASSERT_TRUE(file.Write(path));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IniFile, TellsAMissingFileFromOneThatCannotBeRead)
{
    ScratchDir folder;
    platform::IniFile file;
    EXPECT_EQ(file.Read(folder.File("options.ini")), platform::IniReadStatus::Missing);

    fs::create_directory(folder.File("folder.ini"));
    EXPECT_EQ(file.Read(folder.File("folder.ini")), platform::IniReadStatus::Unreadable);
    EXPECT_EQ(file.ReadError(), "it is a folder");

    // The length is given because a zero byte would otherwise end the string: 8 + 12 bytes of text
    // and 3 binary ones make 23.
    folder.Write("binary.ini", std::string("[chess]\nQuickMode=1\n\0\x01\x02", 23));
    EXPECT_EQ(file.Read(folder.File("binary.ini")), platform::IniReadStatus::Unreadable);
    EXPECT_EQ(file.ReadError(), "it is not a text file");
    // The text part did set QuickMode=1, but a refused file must leave no keys behind.
    EXPECT_EQ(file.GetString("chess", "QuickMode"), std::nullopt);

    folder.Write("large.ini", "[chess]\n" + std::string(platform::kMaxIniFileBytes, ';'));
    EXPECT_EQ(file.Read(folder.File("large.ini")), platform::IniReadStatus::Unreadable);
    EXPECT_EQ(file.ReadError(), "it is larger than 1 MiB");

    // The text in front is 8 + 12 + 1 = 21 bytes, so the file has exactly kMaxIniFileBytes, which
    // is still accepted. The one above is 8 bytes over.
    folder.Write("limit.ini", "[chess]\nQuickMode=4\n;" + std::string(platform::kMaxIniFileBytes - 21, ';'));
    EXPECT_EQ(file.Read(folder.File("limit.ini")), platform::IniReadStatus::Read);
    EXPECT_EQ(file.GetString("chess", "QuickMode"), "4");
}

TEST(IniFile, AFileWithoutReadPermissionCannotBeRead)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    ScratchDir folder;
    const std::string path = folder.Write("options.ini", "[chess]\n");
    fs::permissions(path, fs::perms::none);
    platform::IniFile file;
    EXPECT_EQ(file.Read(path), platform::IniReadStatus::Unreadable);
    EXPECT_FALSE(file.ReadError().empty());
}

// Limits the size of files this process may write, for the life of a scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error instead, so this has to come before the limit is lowered.
        m_pfnPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit is lowered, since an ordinary process could not raise the hard one
        // again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so no write can meet the low limit with the
        // signal active.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_pfnPreviousHandler);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_pfnPreviousHandler)(int);
};

TEST(IniFile, AFailedWriteLeavesTheOldFileWhole)
{
    ScratchDir folder;
    const std::string old = "[chess]\nQuickMode=1\n";
    const std::string path = folder.Write("options.ini", old);
    platform::IniFile file;
    ASSERT_EQ(file.Read(path), platform::IniReadStatus::Read);
    // 4096 bytes of value cannot fit under the limit of 1024, so the write fails partway.
    file.SetString("chess", "PrecalcPath", std::string(4096, 'p'));
    {
        // The limit covers the whole process, test output to files included, so it ends before the
        // checks below.
        const FileSizeLimit limit(1024);
        EXPECT_FALSE(file.Write(path));
    }
    EXPECT_EQ(ScratchDir::Read(path), old);
    // Only options.ini is left, so the failed write has removed any temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    fs::create_directory(folder.File("folder.ini"));
    EXPECT_FALSE(file.Write(folder.File("folder.ini")));
    EXPECT_TRUE(fs::is_directory(folder.File("folder.ini")));
}

}  // namespace
