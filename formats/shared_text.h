// Byte strings that many records hold: immutable, counted, and freed with their last
// holder. A list of 100,000 songs in folders of 100 holds each folder's text once, in a
// TextPool, instead of once a song; a name takes its own length, not a path buffer.
// The counts are not atomic: a text and its copies stay on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace formats {

class TextPool;

class SharedText {
public:
    SharedText() = default;
    // A block of its own; an empty text takes none.
    explicit SharedText(std::string_view text);
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept;
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText();

    // NUL-terminated; "" when empty.
    const char* c_str() const { return block_ ? block_->bytes : ""; }
    std::string_view view() const { return block_ ? std::string_view(block_->bytes, block_->size) : std::string_view(); }
    size_t size() const { return block_ ? block_->size : 0; }
    bool empty() const { return !block_; }
    // Whether both hold the very same block (as texts from one pool do when equal).
    bool sharesWith(const SharedText& other) const { return block_ == other.block_; }
    // How many holders the text has; 0 when empty.
    uint32_t holders() const { return block_ ? block_->holders : 0; }

private:
    friend class TextPool;
    struct Block {
        uint32_t holders;
        uint32_t size;
        // The pool that hands this block out, which forgets it with its last holder.
        TextPool* pool;
        char bytes[1];
    };
    static Block* makeBlock(std::string_view text, TextPool* pool);
    void release() noexcept;
    Block* block_ = nullptr;
};

// Hands out one block per distinct text for as long as anyone holds it.
class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    // Texts still held outlive the pool as texts of their own.
    ~TextPool();

    // Empty for an empty text, or when no memory is left for a new block.
    SharedText intern(std::string_view text);
    // The distinct texts held now.
    size_t size() const { return blocks_.size(); }

private:
    friend class SharedText;
    void forget(SharedText::Block* block);
    // Keyed by the block's own bytes.
    std::unordered_map<std::string_view, SharedText::Block*> blocks_;
    // Songs come a folder at a time: the last text asked for is the likeliest next.
    SharedText::Block* last_ = nullptr;
};

}  // namespace formats
