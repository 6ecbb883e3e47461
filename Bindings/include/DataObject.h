#pragma once

#include "AbstractDataObject.h"
#include "XmlName.h"

class Marshaller;
class Unmarshaller;

// The base of every generated protocol type. The members of the type families override the
// two operations so that an object held under its family base is written and read as its own class.
class DataObject : public AbstractDataObject {
public:
    // Writes this object as an element of the given name, for a member declared with the type
    // whose code is given; does nothing here.
    virtual void marshallSelf(Marshaller* marshaller, XmlName name, unsigned declaredType) const;
    // Fills this object from the element the reader stands on; does nothing here.
    virtual void unmarshallSelf(Unmarshaller* unmarshaller);

protected:
    DataObject() = default;
    DataObject(const DataObject&) = default;
};
