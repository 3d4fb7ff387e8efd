// Ogg Vorbis through libvorbisfile. A chained file plays link after link as long as the
// links keep the first one's rate and channel count; it ends at the first that does not.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bass.h"
#include "formats/ogg_vorbis.h"
#include "src/file_source.h"
#include "src/stream_readers.h"

namespace engine {

namespace {

size_t readCallback(void* buffer, size_t size, size_t count, void* handle) {
    if (size == 0) return 0;
    return static_cast<SourceCursor*>(handle)->read(buffer, size * count) / size;
}

int seekCallback(void* handle, ogg_int64_t offset, int whence) {
    return static_cast<SourceCursor*>(handle)->seek(offset, whence) ? 0 : -1;
}

long tellCallback(void* handle) {
    uint64_t at = static_cast<SourceCursor*>(handle)->tell();
    return at > 0x7FFFFFFF ? -1 : long(at);
}

class VorbisDecoder final : public Decoder {
public:
    explicit VorbisDecoder(formats::ByteSource& source) : cursor_(source) {}
    ~VorbisDecoder() override {
        if (opened_) ov_clear(&file_);
    }

    bool open() {
        if (!openFile()) return false;
        vorbis_info* first = ov_info(&file_, 0);
        if (!first || first->channels <= 0 || first->rate <= 0) return false;
        info_.rate = uint32_t(first->rate);
        info_.channels = uint32_t(first->channels);
        info_.ctype = BASS_CTYPE_STREAM_OGG;
        info_.origres = 0;
        uint64_t frames = 0;
        long links = ov_streams(&file_);
        playableLinks_ = 0;
        for (long link = 0; link < links; ++link) {
            vorbis_info* vi = ov_info(&file_, int(link));
            ogg_int64_t linkFrames = ov_pcm_total(&file_, int(link));
            if (!vi || vi->rate != first->rate || vi->channels != first->channels || linkFrames < 0)
                break;
            frames += uint64_t(linkFrames);
            ++playableLinks_;
        }
        // A last granule the file cannot hold is damage: the last page that it can is taken.
        if (frames > formats::vorbisSamplesHeld(cursor_.size())) {
            formats::OggVorbisInfo measured;
            frames = formats::readOggVorbis(cursor_.source(), measured, false) &&
                             measured.lastGranule > measured.firstGranule
                         ? measured.lastGranule - measured.firstGranule
                         : kUnknownLength;
        }
        info_.frames = frames;
        return playableLinks_ > 0 && decodeFirst();
    }

    void adopt(SourcePtr source) { source_ = std::move(source); }

    size_t read(int16_t* out, size_t frames) override {
        if (stranded_) return 0;
        const size_t frameBytes = 2 * info_.channels;
        if (frames > info_.frames - position_) frames = size_t(info_.frames - position_);
        size_t wanted = frames * frameBytes;
        size_t done = std::min(wanted, first_.size() - firstUsed_);
        std::memcpy(out, first_.data() + firstUsed_, done);
        firstUsed_ += done;
        while (done < wanted) {
            long got = decode(reinterpret_cast<char*>(out) + done, wanted - done);
            if (got <= 0) break;
            done += size_t(got);
        }
        size_t doneFrames = done / frameBytes;
        position_ += doneFrames;
        return doneFrames;
    }

    bool seek(uint64_t frame) override {
        if (frame > info_.frames) return false;
        if (frame == 0) return rewind();
        if (broken_) return false;
        int result = ov_pcm_seek(&file_, ogg_int64_t(frame));
        if (result == OV_EBADLINK) broken_ = true;
        if (result != 0) {
            // A failed search leaves libvorbisfile wherever it stopped: the stream is taken
            // back to where it was, or, should that fail too, ended there.
            if (!broken_ && position_ != 0 && ov_pcm_seek(&file_, ogg_int64_t(position_)) == 0) {
                first_.clear();
                firstUsed_ = 0;
            } else if (position_ == 0) {
                rewind();
            } else {
                stranded_ = true;
            }
            return false;
        }
        first_.clear();
        firstUsed_ = 0;
        position_ = frame;
        stranded_ = false;
        return true;
    }

private:
    bool openFile() {
        const ov_callbacks callbacks = {readCallback, seekCallback, nullptr, tellCallback};
        if (!cursor_.seek(0, SEEK_SET) || ov_open_callbacks(&cursor_, &file_, nullptr, 0, callbacks) != 0) return false;
        opened_ = true;
        return true;
    }

    // A seek to the start must always work: libvorbisfile's search by granule can fail in
    // a damaged file where going to its first byte does not, and after a link that could
    // not be set up only a file opened anew is safe to decode.
    bool rewind() {
        first_.clear();
        firstUsed_ = 0;
        position_ = 0;
        stranded_ = false;
        if (!broken_ && ov_raw_seek(&file_, 0) == 0) return true;
        ov_clear(&file_);
        opened_ = false;
        broken_ = !openFile();
        return !broken_;
    }

    // Up to length bytes of the playable links, 0 at their end, negative on an error.
    long decode(char* out, size_t length) {
        if (broken_) return -1;
        for (;;) {
            int link = 0;
            int ask = length > 0x10000 ? 0x10000 : int(length);
            long got = ov_read(&file_, out, ask, 0, 2, 1, &link);
            if (got == OV_HOLE) continue;  // a gap in the data: go on after it
            // A link whose decoder could not be set up must never be entered again:
            // libvorbis would then run on what the failed set-up left behind.
            if (got == OV_EBADLINK) broken_ = true;
            if (got > 0 && link >= playableLinks_) return 0;
            return got;
        }
    }

    // The first link's decoder is set up at its first packet: a setup header it cannot
    // use fails here, so that such a file is refused rather than opened silent.
    bool decodeFirst() {
        first_.resize(4096);
        long got = decode(first_.data(), first_.size());
        first_.resize(got > 0 ? size_t(got) : 0);
        return got >= 0;
    }


    SourcePtr source_;
    SourceCursor cursor_;
    OggVorbis_File file_ = {};
    bool opened_ = false;
    long playableLinks_ = 0;
    uint64_t position_ = 0;
    bool broken_ = false;
    bool stranded_ = false;  // nothing more until a seek succeeds
    std::vector<char> first_;  // decoded at open, not yet read
    size_t firstUsed_ = 0;
};

bool probeVorbis(formats::ContentKind kind) { return kind == formats::ContentKind::ogg; }

std::unique_ptr<Decoder> openVorbis(SourcePtr& source, DWORD) {
    auto decoder = std::make_unique<VorbisDecoder>(*source);
    if (!decoder->open()) return nullptr;
    decoder->adopt(std::move(source));
    return decoder;
}

}  // namespace

const StreamReader kVorbisReader = {probeVorbis, openVorbis};

}  // namespace engine
