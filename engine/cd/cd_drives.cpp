/*
 * Keeps one process-wide drive set behind a mutex, creating the Windows one on first use, and maps
 * a drive index to its letter before opening it.
 */
#include <mutex>

#include "cd/cd_drive.h"

namespace cd {

namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<DriveSet>& current() {
    static std::unique_ptr<DriveSet> drives;
    return drives;
}

// Call with lock() held. After replaceDrives(nullptr) the next call here creates the machine's set
// again.
DriveSet& drives() {
    if (!current()) current() = makeWindowsDrives();
    return *current();
}

}  // namespace

void replaceDrives(std::unique_ptr<DriveSet> replacement) {
    std::lock_guard<std::mutex> guard(lock());
    current() = std::move(replacement);
}

std::vector<int> driveLetters() {
    std::lock_guard<std::mutex> guard(lock());
    return drives().letters();
}

std::unique_ptr<CdDrive> openDrive(unsigned index) {
    std::lock_guard<std::mutex> guard(lock());
    std::vector<int> letters = drives().letters();
    if (index >= letters.size()) return nullptr;
    return drives().open(letters[index]);
}

}  // namespace cd
