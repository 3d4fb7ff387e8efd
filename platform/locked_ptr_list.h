// A doubly linked list of pointers to plain records, each operation serialised by a
// critical section the list owns: unlike a kernel object it costs no system call while
// nobody else holds it, which a listing of thousands of rows feels. The list owns its nodes; it owns the stored values only when
// it is cleared (and so destroyed): clear frees every value left in it. Values are
// records allocated with new whose destructors do nothing; the pop and remove
// operations hand a value back to the caller, who owns it from then on.
#pragma once

#include <windows.h>

#include <cstdint>

class LockedPtrList final {
public:
    LockedPtrList();
    ~LockedPtrList();
    LockedPtrList(const LockedPtrList&) = delete;
    LockedPtrList& operator=(const LockedPtrList&) = delete;

    // Each returns the value, or 0 when the value is null or no node could be made.
    virtual void* pushFront(void* value);
    virtual void* pushBack(void* value);
    // 0 when the list is empty.
    virtual void* front();
    virtual void* back();
    // The value after the first node holding value; 0 after the last or when absent.
    virtual void* nextAfter(void* value);
    virtual void* popFront();
    virtual void* popBack();
    // Unlinks the first node holding value and returns the value (not freed), or 0.
    virtual void* remove(void* value);
    // Frees every node and every value.
    virtual void clear();

    int32_t size() const { return count; }

private:
    struct Node {
        Node* prev;
        Node* next;
        void* value;
    };

    void lock();
    void unlock();
    void* linkAfter(Node* before, void* value);
    void* unlink(Node* node);
    void resetSentinels();

    CRITICAL_SECTION section;
    int32_t count;
    Node head;
    Node tail;
};
