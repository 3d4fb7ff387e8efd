#include "platform/locked_ptr_list.h"

#include <new>

LockedPtrList::LockedPtrList() : count(0) {
    InitializeCriticalSection(&section);
    resetSentinels();
}

LockedPtrList::~LockedPtrList() {
    LockedPtrList::clear();
    DeleteCriticalSection(&section);
    count = 0;
    head = {};
    tail = {};
}

void LockedPtrList::lock() { EnterCriticalSection(&section); }
void LockedPtrList::unlock() { LeaveCriticalSection(&section); }

void LockedPtrList::resetSentinels() {
    head = {nullptr, &tail, nullptr};
    tail = {&head, nullptr, nullptr};
}

void* LockedPtrList::linkAfter(Node* before, void* value) {
    Node* node = new (std::nothrow) Node{before, before->next, value};
    if (!node) return nullptr;
    before->next->prev = node;
    before->next = node;
    ++count;
    return value;
}

void* LockedPtrList::unlink(Node* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --count;
    void* value = node->value;
    delete node;
    return value;
}

void* LockedPtrList::pushFront(void* value) {
    if (!value) return nullptr;
    lock();
    void* result = linkAfter(&head, value);
    unlock();
    return result;
}

void* LockedPtrList::pushBack(void* value) {
    if (!value) return nullptr;
    lock();
    void* result = linkAfter(tail.prev, value);
    unlock();
    return result;
}

// An empty list answers 0 through the sentinels' values, without a special case.
void* LockedPtrList::front() {
    lock();
    void* value = head.next->value;
    unlock();
    return value;
}

void* LockedPtrList::back() {
    lock();
    void* value = tail.prev->value;
    unlock();
    return value;
}

void* LockedPtrList::nextAfter(void* value) {
    if (!value) return nullptr;
    lock();
    void* result = nullptr;
    for (Node* n = head.next; n != &tail; n = n->next) {
        if (n->value == value) {
            result = n->next->value;
            break;
        }
    }
    unlock();
    return result;
}

void* LockedPtrList::popFront() {
    lock();
    void* value = count > 0 ? unlink(head.next) : nullptr;
    unlock();
    return value;
}

void* LockedPtrList::popBack() {
    lock();
    void* value = count > 0 ? unlink(tail.prev) : nullptr;
    unlock();
    return value;
}

void* LockedPtrList::remove(void* value) {
    if (!value) return nullptr;
    lock();
    void* result = nullptr;
    for (Node* n = head.next; n != &tail; n = n->next) {
        if (n->value == value) {
            result = unlink(n);
            break;
        }
    }
    unlock();
    return result;
}

void LockedPtrList::clear() {
    lock();
    for (Node* n = head.next; n != &tail;) {
        Node* next = n->next;
        if (n->value) ::operator delete(n->value);
        delete n;
        n = next;
    }
    resetSentinels();
    count = 0;
    unlock();
}
