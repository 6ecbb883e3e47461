#include "DataObject.h"

void DataObject::marshallSelf(Marshaller*, const char*, unsigned) const {}

void DataObject::unmarshallSelf(Unmarshaller*) {}
