// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SyncPlan.h"

namespace syncplan {

namespace {

// The facts with a merge begun taken into account: a file no longer as the
// merge found it holds the merged text, which covers the server's object it
// was merged with and is not yet on the server.
NoteFacts Effective(const NoteFacts& f)
{
    if (!f.Recorded || f.MergedFromHash.empty() || !f.LocalExists || f.LocalHash == f.MergedFromHash)
        return f;
    NoteFacts e = f;
    e.RecordedEtag = f.MergedEtag;
    e.RecordedHash.clear();  // no file hash is empty: the local side counts as changed
    return e;
}

}  // namespace

SideChange LocalChange(const NoteFacts& facts)
{
    const NoteFacts f = Effective(facts);
    if (!f.Recorded)
        return f.LocalExists ? SideChange::Changed : SideChange::Gone;
    if (!f.LocalExists)
        return SideChange::Gone;
    return f.LocalHash == f.RecordedHash ? SideChange::Unchanged : SideChange::Changed;
}

SideChange ServerChange(const NoteFacts& facts)
{
    const NoteFacts f = Effective(facts);
    if (!f.Recorded)
        return f.ServerExists ? SideChange::Changed : SideChange::Gone;
    if (!f.ServerExists)
        return SideChange::Gone;
    // A server that gives no ETag cannot prove the object unchanged.
    if (f.ServerEtag.empty() || f.ServerEtag != f.RecordedEtag)
        return SideChange::Changed;
    return SideChange::Unchanged;
}

NoteAction PlanNote(const NoteFacts& f)
{
    const SideChange local = LocalChange(f);
    const SideChange server = ServerChange(f);
    switch (local) {
    case SideChange::Unchanged:
        switch (server) {
        case SideChange::Unchanged: return NoteAction::Nothing;
        case SideChange::Changed: return NoteAction::Download;
        case SideChange::Gone: return NoteAction::DeleteLocal;
        }
        break;
    case SideChange::Changed:
        switch (server) {
        case SideChange::Unchanged: return NoteAction::Upload;
        case SideChange::Changed: return NoteAction::Merge;
        // Deleted on the server, changed here: the changed text comes back.
        case SideChange::Gone: return NoteAction::UploadNew;
        }
        break;
    case SideChange::Gone:
        switch (server) {
        // A record for a note that is gone here and unchanged there: deleted here.
        case SideChange::Unchanged: return NoteAction::DeleteServer;
        // Deleted here, changed there (or new there): the changed text comes back.
        case SideChange::Changed: return NoteAction::Download;
        case SideChange::Gone: return f.Recorded ? NoteAction::Forget : NoteAction::Nothing;
        }
        break;
    }
    return NoteAction::Nothing;
}

std::string_view ActionName(NoteAction action)
{
    switch (action) {
    case NoteAction::Nothing: return "Nothing";
    case NoteAction::Forget: return "Forget";
    case NoteAction::Upload: return "Upload";
    case NoteAction::UploadNew: return "UploadNew";
    case NoteAction::Download: return "Download";
    case NoteAction::DeleteLocal: return "DeleteLocal";
    case NoteAction::DeleteServer: return "DeleteServer";
    case NoteAction::Merge: return "Merge";
    }
    return "?";
}

}  // namespace syncplan
