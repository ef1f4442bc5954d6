// SPDX-License-Identifier: GPL-3.0-or-later
// The decision per note: every combination of the two sides against the
// record, and the rule that no change is lost.
#include <gtest/gtest.h>

#include "model/SyncPlan.h"

using syncplan::NoteAction;
using syncplan::NoteFacts;

namespace {

// One side as a test states it.
enum class Side { Absent, AsRecorded, Changed };

struct Case {
    const char* Name;
    bool Recorded;
    Side Local;
    Side Server;
    NoteAction Expected;
};

NoteFacts FactsOf(const Case& c)
{
    NoteFacts f;
    f.Recorded = c.Recorded;
    if (c.Recorded) {
        f.RecordedHash = "hash-1";
        f.RecordedEtag = "\"etag-1\"";
    }
    f.LocalExists = c.Local != Side::Absent;
    if (f.LocalExists)
        f.LocalHash = c.Local == Side::AsRecorded ? "hash-1" : "hash-2";
    f.ServerExists = c.Server != Side::Absent;
    if (f.ServerExists)
        f.ServerEtag = c.Server == Side::AsRecorded ? "\"etag-1\"" : "\"etag-2\"";
    return f;
}

// Expected values follow the rule: a side that changed wins over a side that
// did not; both changed means merge; a delete loses to a change.
const Case kCases[] = {
    {"NewLocalOnly", false, Side::Changed, Side::Absent, NoteAction::UploadNew},
    {"NewServerOnly", false, Side::Absent, Side::Changed, NoteAction::Download},
    {"NewOnBothSides", false, Side::Changed, Side::Changed, NoteAction::Merge},
    {"NothingAnywhere", false, Side::Absent, Side::Absent, NoteAction::Nothing},
    {"BothAsRecorded", true, Side::AsRecorded, Side::AsRecorded, NoteAction::Nothing},
    {"EditedHere", true, Side::Changed, Side::AsRecorded, NoteAction::Upload},
    {"EditedThere", true, Side::AsRecorded, Side::Changed, NoteAction::Download},
    {"EditedOnBoth", true, Side::Changed, Side::Changed, NoteAction::Merge},
    {"DeletedHere", true, Side::Absent, Side::AsRecorded, NoteAction::DeleteServer},
    {"DeletedThere", true, Side::AsRecorded, Side::Absent, NoteAction::DeleteLocal},
    {"DeletedHereEditedThere", true, Side::Absent, Side::Changed, NoteAction::Download},
    {"EditedHereDeletedThere", true, Side::Changed, Side::Absent, NoteAction::UploadNew},
    {"DeletedOnBoth", true, Side::Absent, Side::Absent, NoteAction::Forget},
};

class PlanTable : public testing::TestWithParam<Case> {};

TEST_P(PlanTable, ActionFollowsTheRule)
{
    const Case& c = GetParam();
    EXPECT_EQ(syncplan::ActionName(syncplan::PlanNote(FactsOf(c))), syncplan::ActionName(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Notes, PlanTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// No case may throw away a side's change: whenever a side changed, the
// action either carries that side's text on or keeps both.
TEST(Plan, NoChangeIsLost)
{
    for (const Case& c : kCases) {
        const NoteAction a = syncplan::PlanNote(FactsOf(c));
        const bool localChanged = c.Local == Side::Changed;
        const bool serverChanged = c.Server == Side::Changed;
        if (localChanged) {
            EXPECT_TRUE(a == NoteAction::Upload || a == NoteAction::UploadNew || a == NoteAction::Merge) << c.Name;
        }
        if (serverChanged) {
            EXPECT_TRUE(a == NoteAction::Download || a == NoteAction::Merge) << c.Name;
        }
        // Deletes happen only against a side that is as recorded.
        if (a == NoteAction::DeleteLocal) {
            EXPECT_EQ(c.Local, Side::AsRecorded) << c.Name;
        }
        if (a == NoteAction::DeleteServer) {
            EXPECT_EQ(c.Server, Side::AsRecorded) << c.Name;
        }
    }
}

// A server that gives no ETag can never prove its object unchanged: a local
// edit is then compared with the server's text instead of pushed over it.
TEST(Plan, MissingEtagCountsAsChanged)
{
    NoteFacts f = FactsOf({"", true, Side::Changed, Side::AsRecorded, NoteAction::Nothing});
    f.ServerEtag.clear();
    f.RecordedEtag.clear();
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Merge);
    f.LocalHash = f.RecordedHash;
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Download);
}

// A merge whose upload failed: while the file is still the text the merge
// was made from, the merge is done again; once it holds the merged text, or
// an edit of it, the next sync uploads it over the object it was merged
// with, and merges again only when the server changed once more.
TEST(Plan, BegunMergeIsUploadedNotMergedAgain)
{
    NoteFacts f = FactsOf({"", true, Side::Changed, Side::Changed, NoteAction::Nothing});
    f.MergedFromHash = f.LocalHash;
    f.MergedEtag = f.ServerEtag;
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Merge);  // the merged text never reached the file
    for (const char* hash : {"hash-merged", "hash-merged-and-edited"}) {
        f.LocalHash = hash;
        EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Upload) << hash;
    }
    f.ServerEtag = "\"etag-3\"";
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Merge);
    f.ServerExists = false;
    f.ServerEtag.clear();
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::UploadNew);
    f.LocalExists = false;
    f.LocalHash.clear();
    EXPECT_EQ(syncplan::PlanNote(f), NoteAction::Forget);
}

}  // namespace
