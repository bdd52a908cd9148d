// Nodes of the tone generator's note and voice bookkeeping: voice nodes with their
// busy and free lists, held notes, pending voice starts. Fixed pools inside the
// tone generator, linked in place; render thread (under the engine lock).
#pragma once

#include <cstdint>

namespace zem {

struct VoiceNode {
    int32_t voice = 0;      // voice number 0..63, never changes
    int32_t part = -1;      // 0..8, -1 never used
    int32_t channel = -1;   // MIDI channel of the part at note-on
    int32_t partner = -1;   // other oscillator of a double program, -1 none
    int32_t key = -1;       // MIDI key as received, before transpose
    int32_t velocity = 0;   // 1..127
    int32_t damperHeld = 0; // 1 while the damper holds back its note-off
    int32_t oscillator = 0; // 0 OSC 1 (also single and drums), 1 OSC 2
    int32_t group = -1;     // exclusive drum group, 0 none, -1 not a drum note
    VoiceNode* next = nullptr;
};

struct HeldNote {
    int32_t channel = 0;
    int32_t key = 0;
    int32_t velocity = 0;
    int32_t damperHeld = 0;
    HeldNote* next = nullptr;
};

struct PendingStart {
    PendingStart* previous = nullptr;
    PendingStart* next = nullptr;
    VoiceNode* node = nullptr;
    int32_t countdown = 0; // samples until the voice starts
};

// Singly linked list in order of entry (append at the tail) over nodes with a next link.
template <class Node> struct NodeList {
    Node* head = nullptr;
    Node* tail = nullptr;
    int count = 0;

    void clear() noexcept { head = tail = nullptr, count = 0; }

    void append(Node* node) noexcept {
        node->next = nullptr;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++count;
    }

    bool contains(const Node* node) const noexcept {
        for (const Node* n = head; n; n = n->next)
            if (n == node) return true;
        return false;
    }

    // Unlinks node; false when it is not in the list.
    bool remove(Node* node) noexcept {
        Node* before = nullptr;
        for (Node* n = head; n; before = n, n = n->next) {
            if (n != node) continue;
            if (before)
                before->next = n->next;
            else
                head = n->next;
            if (tail == n) tail = before;
            n->next = nullptr;
            --count;
            return true;
        }
        return false;
    }
};

// Doubly linked queue of pending starts.
struct PendingQueue {
    PendingStart* head = nullptr;
    PendingStart* tail = nullptr;

    void clear() noexcept { head = tail = nullptr; }

    void append(PendingStart* entry) noexcept {
        entry->next = nullptr;
        entry->previous = tail;
        if (tail)
            tail->next = entry;
        else
            head = entry;
        tail = entry;
    }

    void remove(PendingStart* entry) noexcept {
        if (entry->previous)
            entry->previous->next = entry->next;
        else
            head = entry->next;
        if (entry->next)
            entry->next->previous = entry->previous;
        else
            tail = entry->previous;
        entry->previous = entry->next = nullptr;
    }

    PendingStart* takeFirst() noexcept {
        PendingStart* e = head;
        if (e) remove(e);
        return e;
    }
};

} // namespace zem
