#pragma once

#include "EventHandler.h"

#include <string>

// A tap inside its control shows its text in an alert. No screen attaches it.
class TestHandler1 : public EventHandler {
public:
    explicit TestHandler1(std::string text);

    bool registerEvents() override;
    bool handleEvent(Event* event) override;

    const std::string& getText() const { return text; }
    const std::string& getCaption() const { return caption; }

private:
    std::string text;
    std::string caption = "TestHandler1";
};
