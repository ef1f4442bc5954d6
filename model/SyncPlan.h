// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one sync does with one day's note, decided from facts alone.
//
// A note lives on two sides: the note file in the notes folder and the
// journal object in the server's calendar collection.  The sync state keeps,
// for every note that both sides held alike at the end of the last sync, the
// hash of the local file and the server's ETag of the object at that moment.
// Against that record each side is unchanged, changed or gone; the action
// follows from the pair.  The rule that decides every case: a change on one
// side goes to the other, and no change is ever lost, so a note changed on
// both sides keeps both texts, and a delete on one side gives way to a change
// on the other.
//
// No Qt here: hashes and ETags are opaque texts that are only compared.

#include <string>
#include <string_view>

namespace syncplan {

// What is known of one note: now on each side, and as recorded at the end of
// the last sync.
struct NoteFacts {
    bool LocalExists = false;
    std::string LocalHash;    // of the file's bytes, when it exists
    bool ServerExists = false;
    std::string ServerEtag;   // may be empty when the server gave none
    bool Recorded = false;    // the last sync left both sides alike
    std::string RecordedHash;
    std::string RecordedEtag;
    // A merge begun and not yet on the server: the hash of the local file it
    // was made from, and the ETag of the server's object whose text was put
    // below it.  Once the file is no longer that text it holds the merged
    // text (or an edit of it), which covers that object: the note is then a
    // local edit over that object, so a retry uploads it instead of putting
    // the server's text below it a second time.
    std::string MergedFromHash;
    std::string MergedEtag;
};

enum class NoteAction {
    Nothing,        // both sides as recorded
    Forget,         // gone on both sides: drop the record
    Upload,         // the local text replaces the server's object (If-Match its ETag)
    UploadNew,      // the local text becomes a new object (If-None-Match: *)
    Download,       // the server's text becomes the local file
    DeleteLocal,    // the server deleted an unchanged local note
    DeleteServer,   // the local note was deleted, the server's object is unchanged
    Merge,          // both sides hold a text that neither side's record covers:
                    // equal texts are only recorded; different ones keep the
                    // local text with the server's text below it
};

// How one side stands against the record.
enum class SideChange { Unchanged, Changed, Gone };

SideChange LocalChange(const NoteFacts& facts);
SideChange ServerChange(const NoteFacts& facts);

// The action for one note.
NoteAction PlanNote(const NoteFacts& facts);

// A readable name of the action, for the sync's log and for test names.
std::string_view ActionName(NoteAction action);

}  // namespace syncplan
