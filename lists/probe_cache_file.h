// The probe cache's file beside the program: read when a list first asks for a probe,
// written at exit in one step like the settings, and only when it changed. Whatever
// the file holds, a cache that cannot be trusted is an empty one.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/probe_cache.h"

// This machine and the libraries whose answers the cache keeps (the file-information
// library, the audio library and its MIDI plug-in beside the program): a cache made
// with others is not read.
uint64_t probeCacheStamp(const char* exeDir);
// Today, as the cache counts the days since an entry was asked for.
uint32_t probeCacheToday();

std::unique_ptr<formats::ProbeCache> readProbeCacheFile(const char* path, uint64_t stamp);
bool writeProbeCacheFile(const formats::ProbeCache& cache, const char* path);
