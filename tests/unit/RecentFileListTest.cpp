/*
 * Checks how a session's recent files are combined with a profile that may have changed since they
 * were read. Merging is tried first on plain path lists with a size; the other tests take a list
 * through ReadList, Add and WriteList and compare the profile text that results. What the session
 * added is kept apart from what it read, so a save lays just the additions over the entries the
 * profile holds by then.
 */
#include "platform/framework/RecentFileList.h"

#include "platform/framework/ProfileFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileListMerge, ThisSessionsFilesComeFirstThenWhatTheProfileListsNow) {
    struct Case {
        const char* name;
        Paths added, listed;
        // Caps the merged list after duplicates are dropped: /a over /x, /x, /y with size 3 gives
        // /a, /x, /y, where counting the second /x would have lost /y.
        size_t size;
        Paths expected;
    };
    const Case cases[] = {
        {"nothing added keeps the list as it is", {}, {"/x", "/y"}, 4, {"/x", "/y"}},
        {"added before listed, newest first", {"/b", "/a"}, {"/x"}, 4, {"/b", "/a", "/x"}},
        {"a file in both lists once, where this session put it", {"/a"}, {"/x", "/a", "/y"}, 4, {"/a", "/x", "/y"}},
        {"the oldest of the listed make way", {"/a"}, {"/x", "/y", "/z", "/w"}, 4, {"/a", "/x", "/y", "/z"}},
        {"more added than fit: the newest stay", {"/d", "/c", "/b", "/a"}, {"/x"}, 3, {"/d", "/c", "/b"}},
        {"a duplicate on disk counts once against the size", {"/a"}, {"/x", "/x", "/y"}, 3, {"/a", "/x", "/y"}},
        {"a list of no size stays empty", {"/a"}, {"/x"}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecentFileList::Merged(c.added, c.listed, c.size), c.expected) << c.name;
}

// Parses the text afresh on each call, so one list can be saved over several different profiles.
std::string Written(const CRecentFileList& list, const std::string& profileText) {
    ProfileFile profile = ProfileFile::Parse(profileText);
    std::string error;
    EXPECT_TRUE(list.WriteList(profile, error)) << error;
    return profile.Serialize();
}

// What another instance wrote between this one's start and its save stays.
TEST(RecentFileList, WritesIntoTheProfileAsItIsWhenSaved) {
    CRecentFileList list("Recent File List", "File%d", 4);
    list.ReadList(ProfileFile::Parse("[Recent File List]\nFile1=/old\n"));
    std::string whyNot;
    ASSERT_TRUE(list.Add("/mine", whyNot)) << whyNot;
    EXPECT_EQ(list.Paths(), (Paths{"/mine", "/old"}));

    // /mine takes File1 and the entries found move down one. With four already there, as in the
    // next check, /t4 falls off the end.
    EXPECT_EQ(Written(list, "[Recent File List]\nFile1=/theirs\nFile2=/old\n"),
              "[Recent File List]\nFile1=/mine\nFile2=/theirs\nFile3=/old\n");
    // A file the other instance's list no longer holds is not brought back by this one.
    EXPECT_EQ(Written(list, "[Recent File List]\nFile1=/t1\nFile2=/t2\nFile3=/t3\nFile4=/t4\n"),
              "[Recent File List]\nFile1=/mine\nFile2=/t1\nFile3=/t2\nFile4=/t3\n");
    // A session that added nothing writes back what it finds, whatever it read at start.
    CRecentFileList reader("Recent File List", "File%d", 4);
    reader.ReadList(ProfileFile::Parse("[Recent File List]\nFile1=/old\n"));
    EXPECT_EQ(Written(reader, "[Recent File List]\nFile1=/theirs\nFile2=/old\n"),
              "[Recent File List]\nFile1=/theirs\nFile2=/old\n");
}

TEST(RecentFileList, ANameTheProfileCannotHoldIsLeftOutAndSaid) {
    CRecentFileList list("Recent File List", "File%d", 4);
    std::string whyNot;
    ASSERT_TRUE(list.Add("/good", whyNot));
    // A refused name leaves the list untouched, and the reason shows its line break as "?" so that
    // it stays on one line.
    EXPECT_FALSE(list.Add("/a\nb", whyNot));
    EXPECT_EQ(whyNot, "\"/a?b\" is not kept in the recent-file list: the profile cannot hold a name with a line break");
    EXPECT_EQ(list.Paths(), Paths{"/good"});
    EXPECT_EQ(Written(list, ""), "[Recent File List]\nFile1=/good\n");
}

TEST(RecentFileList, AListTheProfileRefusesIsAFailureWithItsReason) {
    CRecentFileList list("Recent File List", "File=%d", 4);  // "=" cannot be in a key
    std::string whyNot;
    ASSERT_TRUE(list.Add("/a", whyNot));
    // The unrelated section shows that a refused write leaves the profile's text as it was.
    ProfileFile profile = ProfileFile::Parse("[Other]\nk=v\n");
    std::string error;
    EXPECT_FALSE(list.WriteList(profile, error));
    EXPECT_EQ(error, "its section [Recent File List] cannot hold the recent-file list's entries");
    EXPECT_EQ(profile.Serialize(), "[Other]\nk=v\n");
}

}  // namespace
