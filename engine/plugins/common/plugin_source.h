// What the plug-ins share: the file the library hands them as a ByteSource (so that the
// readers of formats/ read it too) and as a cursor for decoders that read sequentially,
// and the source calls the library makes, each behind the entry barrier and held to the
// length the source announced.
#pragma once

#include <memory>

#include "bass.h"
#include "formats/byte_source.h"

namespace plugin {

class FileAccess final : public formats::ByteSource {
public:
    explicit FileAccess(const BASS_FILE_ACCESS& access) : access_(access) {}
    uint64_t size() const override { return access_.size(access_.file); }
    size_t read(uint64_t offset, void* buffer, size_t length) override;

private:
    BASS_FILE_ACCESS access_;
};

// A position in the file for decoders that read, seek and tell.
class FileCursor {
public:
    explicit FileCursor(const BASS_FILE_ACCESS& access) : file_(access) {}
    size_t read(void* buffer, size_t length);
    // whence as fseek's; false for a position before the start.
    bool seek(int64_t offset, int whence);
    uint64_t tell() const { return position_; }
    uint64_t size() const { return file_.size(); }
    formats::ByteSource& source() { return file_; }

private:
    FileAccess file_;
    uint64_t position_ = 0;
};

// A plug-in's decoder. format.frames is what it announces; reads stop there and seeks
// beyond it fail, whatever the decoder would still deliver. moveTo is never asked for
// the very end of a stream of known length; a seek to the start is rewind's.
class PluginSource {
public:
    virtual ~PluginSource() = default;
    BASS_SOURCE_FORMAT format = {};

    DWORD read(short* out, DWORD frames);
    bool seek(QWORD frame);

protected:
    // Up to frames frames of 16-bit interleaved samples; 0 at the end.
    virtual DWORD decode(short* out, DWORD frames) = 0;
    // False leaves the decoder where it was, or with nothing more to deliver until the
    // next seek that succeeds.
    virtual bool moveTo(QWORD frame) = 0;
    // Back to the first frame: decoders whose seeks can fail in a damaged file start
    // again from the file's beginning, so that the start is always reachable.
    virtual bool rewind() { return moveTo(0); }
    // The frame the next read delivers.
    QWORD position() const { return position_; }

private:
    QWORD position_ = 0;
};

using OpenSource = std::unique_ptr<PluginSource> (*)(const BASS_FILE_ACCESS& file, DWORD flags);

// The open call of a plug-in: the source open gives, with the calls that drive it.
void* openSource(OpenSource open, const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                 const BASS_SOURCE_FUNCS** funcs);

}  // namespace plugin
