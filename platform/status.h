// The status codes the program's operations report instead of exceptions.
#pragma once

enum Status : int {
    kOk = 0,
    kStartUpFailed = 1,
    kListsFailed = 2,
    kPlayerFailed = 12,
    kTrackNotStarted = 13,
    kFolderNotEntered = 15,
    kNoOrderMemory = 18,
    kTagsNotRead = 32,
    kNullArgument = 255,
};
