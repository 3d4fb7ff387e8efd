/*
 * Checks a list of bare pointers: its answers when empty, its order, stepping from value to value,
 * and who frees what. The global new and delete are replaced for the whole test program, so that a
 * test can see which values the list deletes; recording runs only while releasedValues points at a
 * set. Values popped or removed belong to the test, which deletes them itself.
 */
#include "platform/locked_ptr_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>

namespace {

// Values the list releases go through the unsized delete; nodes use the sized one.
std::set<void*>* releasedValues = nullptr;

struct Record {
    int id;
};

void* record(int id) { return new Record{id}; }
int idOf(void* value) { return static_cast<Record*>(value)->id; }

}  // namespace

void operator delete(void* p) noexcept {
    if (releasedValues && p) releasedValues->insert(p);
    std::free(p);
}
void* operator new(size_t size) {
    // malloc may return null for size zero, which would look like a failure, so it is asked for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Records nothing, which keeps the list's nodes out of the set.
void operator delete(void* p, size_t) noexcept { std::free(p); }

TEST(LockedPtrList, AnEmptyListAnswersZero) {
    LockedPtrList list;
    EXPECT_EQ(list.front(), nullptr);
    EXPECT_EQ(list.back(), nullptr);
    EXPECT_EQ(list.popFront(), nullptr);
    EXPECT_EQ(list.popBack(), nullptr);
    EXPECT_EQ(list.pushBack(nullptr), nullptr);
    EXPECT_EQ(list.pushFront(nullptr), nullptr);
    EXPECT_EQ(list.nextAfter(nullptr), nullptr);
    EXPECT_EQ(list.remove(nullptr), nullptr);
    EXPECT_EQ(list.size(), 0);
}

TEST(LockedPtrList, OrderIterationAndPops) {
    LockedPtrList list;
    void* a = record(1);
    void* b = record(2);
    void* c = record(3);
    EXPECT_EQ(list.pushBack(a), a);
    list.pushBack(b);
    list.pushFront(c);

    int seen[3] = {};
    int n = 0;
    for (void* v = list.front(); v; v = list.nextAfter(v)) seen[n++] = idOf(v);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(seen[0], 3);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);

    EXPECT_EQ(list.nextAfter(b), nullptr) << "after the last value";
    // Lives on the stack, so the list must never own it.
    Record stranger{9};
    EXPECT_EQ(list.nextAfter(&stranger), nullptr) << "a value not in the list";
    EXPECT_EQ(list.remove(&stranger), nullptr);

    EXPECT_EQ(list.popBack(), b);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.remove(c), c);
    EXPECT_EQ(list.front(), a);
    EXPECT_EQ(list.back(), a);
    EXPECT_EQ(list.popFront(), a);
    EXPECT_EQ(list.size(), 0);
    delete static_cast<Record*>(a);
    delete static_cast<Record*>(b);
    delete static_cast<Record*>(c);
}

TEST(LockedPtrList, AValueStoredTwiceResumesAfterItsFirstPlace) {
    LockedPtrList list;
    void* a = record(1);
    void* b = record(2);
    list.pushBack(a);
    list.pushBack(b);
    list.pushBack(a);
    // The value is looked up from the front, so stepping through this list would go a, b, a, b
    // without end.
    EXPECT_EQ(list.nextAfter(a), b);
    EXPECT_EQ(list.nextAfter(b), a);
    list.popBack();  // the second a: only one copy may be freed by clear
}

TEST(LockedPtrList, ClearAndDestructionReleaseTheValuesHeld) {
    std::set<void*> released;
    releasedValues = &released;
    void* kept = record(1);
    void* held1 = record(2);
    void* held2 = record(3);
    {
        LockedPtrList list;
        list.pushBack(kept);
        list.pushBack(held1);
        EXPECT_EQ(list.popFront(), kept);  // the caller owns it from now on
        list.clear();
        EXPECT_EQ(list.size(), 0);
        EXPECT_EQ(list.front(), nullptr);
        EXPECT_EQ(released.count(held1), 1u);
        list.pushBack(held2);  // still usable after clear
    }
    // Set back only after the list's scope has closed, so the destructor's release of held2 is
    // recorded.
    releasedValues = nullptr;
    EXPECT_EQ(released.count(held2), 1u);
    EXPECT_EQ(released.count(kept), 0u);
    delete static_cast<Record*>(kept);
}
