/*
 * Implements the list on plain nodes, each push allocating one and Remove or Clear deleting it.
 * Items are freed only through FreeItem, which needs both ownership and a deleter.
 */
#include "engine/system/vimbPtrList.h"

void vimbPtrList::Init(int32_t owns, Deleter deleteItem)
{
    // Must come first: the old items are freed under the old ownership and deleter.
    Clear();
    ownsItems = owns;
    deleter = deleteItem;
}

void vimbPtrList::FreeItem(void* item)
{
    if (ownsItems && deleter && item) deleter(item);
}

void vimbPtrList::Clear()
{
    Node* n = head;
    // The list is already empty when the deleters run, so one that looks at it meets no dying
    // node.
    head = tail = cursor = nullptr;
    while (n) {
        Node* next = n->next;
        FreeItem(n->item);
        delete n;
        n = next;
    }
}

void vimbPtrList::PushFront(void* item)
{
    Node* n = new Node{item, nullptr, head};
    if (head) head->prev = n;
    else tail = n;
    head = n;
}

void vimbPtrList::PushBack(void* item)
{
    Node* n = new Node{item, tail, nullptr};
    if (tail) tail->next = n;
    else head = n;
    tail = n;
}

void vimbPtrList::Remove(void* item)
{
    Node* n = head;
    while (n && n->item != item) n = n->next;
    if (!n) return;
    if (cursor == n) cursor = walkingBack ? n->prev : n->next;
    if (n->prev) n->prev->next = n->next;
    else head = n->next;
    if (n->next) n->next->prev = n->prev;
    else tail = n->prev;
    delete n;
    // Freed last, once the links are whole again.
    FreeItem(item);
}

void vimbPtrList::First()
{
    cursor = head;
    walkingBack = false;
}

void vimbPtrList::Last()
{
    cursor = tail;
    walkingBack = true;
}

void* vimbPtrList::Next()
{
    walkingBack = false;
    if (!cursor) return nullptr;
    void* item = cursor->item;
    // Steps on before returning, so the caller may remove the item it just got.
    cursor = cursor->next;
    return item;
}

void* vimbPtrList::Prev()
{
    walkingBack = true;
    if (!cursor) return nullptr;
    void* item = cursor->item;
    cursor = cursor->prev;
    return item;
}
