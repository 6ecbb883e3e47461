// A libFuzzer target for the pull parser and the protocol reader. Every input is walked by the
// parser to its end and read through each entry point of the reader; whatever is read is written
// and read again, and the second reading must write exactly the same text as the first.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ByteArrayWriter.h"
#include "Marshaller.h"
#include "ParseEvent.h"
#include "Unmarshaller.h"
#include "XmlParser.h"

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void walk(const std::string& text)
{
    // Every event consumes input or ends the document, so the walk ends within this many steps.
    const size_t limit = 2 * text.size() + 2;
    XmlParser parser(text.c_str());
    for (size_t step = 0;; ++step) {
        check(step <= limit, "the parser does not come to the end of its input");
        const std::unique_ptr<ParseEvent> event = parser.read();
        if (event && event->getType() == ParseEventType::EndDocument) {
            return;
        }
    }
}

template <typename T>
std::string writeAs(void (Marshaller::*marshall)(const T*), const T* object)
{
    ByteArrayWriter writer;
    Marshaller marshaller(&writer);
    (marshaller.*marshall)(object);
    return std::string(writer.getBytes() == nullptr ? "" : writer.getBytes(), writer.getLength());
}

template <typename T>
void readWriteRead(std::unique_ptr<T> (Unmarshaller::*unmarshall)(), void (Marshaller::*marshall)(const T*),
                   const std::string& text)
{
    Unmarshaller first(text.c_str());
    const std::unique_ptr<T> object = (first.*unmarshall)();
    if (!object) {
        return;
    }
    const std::string written = writeAs(marshall, object.get());
    Unmarshaller second(written.c_str());
    const std::unique_ptr<T> again = (second.*unmarshall)();
    check(again != nullptr, "what was written cannot be read");
    check(second.getErrorText() == nullptr, "what was written does not parse");
    check(writeAs(marshall, again.get()) == written, "what was read and written changed when read again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes NUL-terminated text: an embedded NUL ends it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    walk(text);
    readWriteRead(&Unmarshaller::unmarshallKelotalkResponse, &Marshaller::marshallKelotalkResponse, text);
    readWriteRead(&Unmarshaller::unmarshallKelotalkRequest, &Marshaller::marshallKelotalkRequest, text);
    readWriteRead(&Unmarshaller::unmarshallException, &Marshaller::marshallException, text);
    readWriteRead(&Unmarshaller::unmarshallInteractionRequest, &Marshaller::marshallInteractionRequest, text);
    readWriteRead(&Unmarshaller::unmarshallInteractionResponse, &Marshaller::marshallInteractionResponse, text);
    readWriteRead(&Unmarshaller::unmarshallInteractionScheduleRequest, &Marshaller::marshallInteractionScheduleRequest, text);
    readWriteRead(&Unmarshaller::unmarshallInteractionScheduleResponse, &Marshaller::marshallInteractionScheduleResponse, text);
    readWriteRead(&Unmarshaller::unmarshallListSubscriptionsResponse, &Marshaller::marshallListSubscriptionsResponse, text);
    return 0;
}
