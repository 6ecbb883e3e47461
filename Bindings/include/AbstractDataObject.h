#pragma once

#include <cstddef>
#include <memory>

class AbstractList;
class ByteArray;
class DataObjectList;
class IntegerList;
class LongList;
class StringList;

// The root of every protocol object: a type code and a deep copy, plus the list helpers on
// which the generated accessors are built.
class AbstractDataObject {
public:
    virtual ~AbstractDataObject();
    // Every protocol object lives in the block pool; each is still deleted on its own.
    static void* operator new(size_t size);
    static void operator delete(void* object, size_t size) noexcept;
    AbstractDataObject& operator=(const AbstractDataObject&) = delete;

    // The protocol type code; 0 for classes without one.
    virtual unsigned type() const;
    // A deep copy owned by the caller; null in this base.
    [[nodiscard]] virtual AbstractDataObject* cloneDataObject() const;

protected:
    AbstractDataObject() = default;
    AbstractDataObject(const AbstractDataObject&) = default;

    static unsigned arrayGetLength(const AbstractList* list);
    static AbstractDataObject* arrayGetDataObject(const DataObjectList* list, unsigned index);
    static const char* arrayGetString(const StringList* list, unsigned index);
    static int arrayGetInteger(const IntegerList* list, unsigned index);
    static long long arrayGetLong(const LongList* list, unsigned index);
    // Each makes the list on first use, then appends; an object added is taken over, a text copied.
    static void arrayAddDataObject(std::unique_ptr<DataObjectList>& list, AbstractDataObject* object);
    static void arrayAddString(std::unique_ptr<StringList>& list, const char* text);
    static void arrayAddInteger(std::unique_ptr<IntegerList>& list, int value);
    static void arrayAddLong(std::unique_ptr<LongList>& list, long long value);
    // Deep copies; null for null.
    [[nodiscard]] static AbstractList* arrayClone(const AbstractList* list);
    [[nodiscard]] static AbstractDataObject* dataObjectClone(const AbstractDataObject* object);
    [[nodiscard]] static ByteArray* byteArrayClone(const ByteArray* bytes);
};
