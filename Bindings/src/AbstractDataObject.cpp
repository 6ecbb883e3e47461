/*
 * Gives data objects their storage from BlockPool and lets callers read, extend and clone lists
 * and members that may be null. A null list reads as empty and clones to null. The first add
 * creates it, so an object without elements carries no list.
 */
#include "AbstractDataObject.h"

#include "BlockPool.h"
#include "ByteArray.h"
#include "DataObjectList.h"
#include "IntegerList.h"
#include "LongList.h"
#include "StringList.h"

AbstractDataObject::~AbstractDataObject() = default;

void* AbstractDataObject::operator new(size_t size)
{
    return BlockPool::allocate(size);
}

// BlockPool picks the free list from the size, so it must be the size that operator new got. For a
// delete through a base pointer, a virtual destructor is what supplies the size of the real
// object.
void AbstractDataObject::operator delete(void* object, size_t size) noexcept
{
    BlockPool::release(object, size);
}

unsigned AbstractDataObject::type() const
{
    return 0;
}

// The base answers null, and dataObjectClone passes that on, so a null clone does not prove that
// the source was null.
AbstractDataObject* AbstractDataObject::cloneDataObject() const
{
    return nullptr;
}

unsigned AbstractDataObject::arrayGetLength(const AbstractList* list)
{
    return list == nullptr ? 0 : list->getLength();
}

AbstractDataObject* AbstractDataObject::arrayGetDataObject(const DataObjectList* list, unsigned index)
{
    return list == nullptr ? nullptr : list->get(index);
}

const char* AbstractDataObject::arrayGetString(const StringList* list, unsigned index)
{
    return list == nullptr ? nullptr : list->get(index);
}

// A missing list and a stored 0 look alike here; arrayGetLength tells them apart.
int AbstractDataObject::arrayGetInteger(const IntegerList* list, unsigned index)
{
    return list == nullptr ? 0 : list->get(index);
}

long long AbstractDataObject::arrayGetLong(const LongList* list, unsigned index)
{
    return list == nullptr ? 0 : list->get(index);
}

// Takes the owner by reference, so that a list made by the first add stays with the caller.
template <typename List, typename Value>
static void addToList(std::unique_ptr<List>& list, Value value)
{
    if (!list) {
        list = std::make_unique<List>();
    }
    list->add(value);
}

void AbstractDataObject::arrayAddDataObject(std::unique_ptr<DataObjectList>& list, AbstractDataObject* object)
{
    addToList(list, object);
}

void AbstractDataObject::arrayAddString(std::unique_ptr<StringList>& list, const char* text)
{
    addToList(list, text);
}

void AbstractDataObject::arrayAddInteger(std::unique_ptr<IntegerList>& list, int value)
{
    addToList(list, value);
}

void AbstractDataObject::arrayAddLong(std::unique_ptr<LongList>& list, long long value)
{
    addToList(list, value);
}

AbstractList* AbstractDataObject::arrayClone(const AbstractList* list)
{
    return list == nullptr ? nullptr : list->cloneAbstractList();
}

AbstractDataObject* AbstractDataObject::dataObjectClone(const AbstractDataObject* object)
{
    return object == nullptr ? nullptr : object->cloneDataObject();
}

ByteArray* AbstractDataObject::byteArrayClone(const ByteArray* bytes)
{
    return bytes == nullptr ? nullptr : bytes->cloneByteArray();
}
