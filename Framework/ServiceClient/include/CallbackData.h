#pragma once

class ExceptionType;
class SimpleRequestType;
class SimpleResponseType;

// What a service callback receives: the caller's datum and the request with either a copy of
// its answer or a copy of its error. It belongs to the callback, which deletes it on every path;
// deleting it deletes the request, the answer and the error.
struct CallbackData {
    CallbackData() = default;
    CallbackData(const CallbackData&) = delete;
    CallbackData& operator=(const CallbackData&) = delete;
    ~CallbackData();

    void* data = nullptr;                    // the caller's datum; not owned
    SimpleRequestType* request = nullptr;    // the request that was answered
    SimpleResponseType* response = nullptr;  // the answer, for a success
    ExceptionType* exception = nullptr;      // the error, for a failure
};
