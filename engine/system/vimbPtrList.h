// Doubly linked list of pointers with one iteration cursor shared by all walkers:
//     list.First(); while (void* p = list.Next()) ...      (head to tail)
//     list.Last();  while (void* p = list.Prev()) ...      (tail to head)
// Removing the node under the cursor moves the cursor on in the direction of the last
// walk, so a walker may remove the item it will visit next without touching freed memory.
#pragma once

#include <cstdint>

class vimbPtrList {
public:
    using Deleter = void (*)(void*);

    struct Node {
        void* item;
        Node* prev;
        Node* next;
    };

    Node* head = nullptr;
    Node* tail = nullptr;
    Node* cursor = nullptr;
    int32_t ownsItems = 0;  // removing or clearing a node also frees its item

    vimbPtrList() = default;
    ~vimbPtrList() { Clear(); }
    vimbPtrList(const vimbPtrList&) = delete;
    vimbPtrList& operator=(const vimbPtrList&) = delete;

    // Empties the list. An owning list frees its items with deleteItem (for example
    // vimbPtrList::DeleteAs<T>); without one nothing is freed.
    void Init(int32_t owns, Deleter deleteItem = nullptr);
    void Clear();
    void PushFront(void* item);
    void PushBack(void* item);
    // Unlinks the first node holding item; nothing when no node holds it.
    void Remove(void* item);

    void First();  // cursor := head
    void Last();   // cursor := tail
    void* Next();  // item at the cursor, then one step toward the tail; null past the end
    void* Prev();  // item at the cursor, then one step toward the head; null past the end

    template <typename T>
    static void DeleteAs(void* p)
    {
        delete static_cast<T*>(p);
    }

private:
    void FreeItem(void* item);

    Deleter deleter = nullptr;
    bool walkingBack = false;
};
