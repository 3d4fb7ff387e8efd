/*
 * Holds texts in counted blocks, each a single allocation, and lets a pool hand out one block for
 * equal texts. The pool takes no count of its own: the last holder to go tells the pool to forget
 * the block, then frees it. A pool that goes first clears the blocks' pointers to it, so texts may
 * outlive it.
 */
#include "formats/shared_text.h"

#include <cstdlib>
#include <cstring>

namespace formats {

SharedText::Block* SharedText::makeBlock(std::string_view text, TextPool* pool) {
    if (text.empty() || text.size() > UINT32_MAX - sizeof(Block)) return nullptr;
    void* memory = std::malloc(offsetof(Block, bytes) + text.size() + 1);
    if (!memory) return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->holders = 1;
    block->size = uint32_t(text.size());
    block->pool = pool;
    std::memcpy(block->bytes, text.data(), text.size());
    block->bytes[text.size()] = '\0';
    return block;
}

SharedText::SharedText(std::string_view text) : block_(makeBlock(text, nullptr)) {}

SharedText::SharedText(const SharedText& other) noexcept : block_(other.block_) {
    if (block_) ++block_->holders;
}

SharedText::SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    Block* held = other.block_;
    // Counted before the release, or assigning a sole holder to itself would free the block it is
    // about to keep.
    if (held) ++held->holders;
    release();
    block_ = held;
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

SharedText::~SharedText() { release(); }

void SharedText::release() noexcept {
    if (!block_) return;
    if (--block_->holders == 0) {
        // Must come before the free, as the pool finds its entry by the block's own bytes.
        if (block_->pool) block_->pool->forget(block_);
        std::free(block_);
    }
    block_ = nullptr;
}

TextPool::~TextPool() {
    for (auto& held : blocks_) held.second->pool = nullptr;
}

SharedText TextPool::intern(std::string_view text) {
    SharedText shared;
    if (text.empty()) return shared;
    SharedText::Block* block = nullptr;
    if (last_ && std::string_view(last_->bytes, last_->size) == text) {
        block = last_;
    } else if (auto found = blocks_.find(text); found != blocks_.end()) {
        block = found->second;
    }
    if (block) {
        ++block->holders;
    } else {
        block = SharedText::makeBlock(text, this);
        if (!block) return shared;
        // The key views the block's copy, because the caller's text may be gone later.
        blocks_.emplace(std::string_view(block->bytes, block->size), block);
    }
    last_ = block;
    // The count for this holder was already taken above.
    shared.block_ = block;
    return shared;
}

void TextPool::forget(SharedText::Block* block) {
    if (last_ == block) last_ = nullptr;
    blocks_.erase(std::string_view(block->bytes, block->size));
}

}  // namespace formats
