#pragma once

#include "Container.h"
#include "Control.h"
#include "EventHandler.h"
#include "Layout.h"
#include "Screen.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Small controls, handlers, layouts and screens for the framework's tests.
namespace testing_controls {

// Records every event it is offered, in a log shared by the controls of one test.
class RecordingControl : public Control {
public:
    RecordingControl(std::string label, std::vector<std::string>* log, bool consumes = true)
        : label(std::move(label)), log(log), consumes(consumes) {}

    bool handleEvent(Event* event) override
    {
        if (log)
            log->push_back(label);
        if (onEvent)
            onEvent(event);
        return consumes;
    }
    int render(plat::DeviceContext*, unsigned long) override { return renderResult; }
    void setZOrder(unsigned z) { zOrder = z; }

    std::string label;
    std::vector<std::string>* log;
    bool consumes;
    int renderResult = 0;
    std::function<void(Event*)> onEvent;
};

// Subscribes its control to a fixed list of events; counts what it is offered.
class ListHandler : public EventHandler {
public:
    explicit ListHandler(std::vector<KeloEvent> events, bool monitor = false, bool consumes = true)
        : events(std::move(events)), monitor(monitor), consumes(consumes) {}

    bool registerEvents() override
    {
        bool all = true;
        for (KeloEvent event : events)
            all = registerEvent(event, monitor) && all;
        registered = all;
        return all;
    }
    bool handleEvent(Event*) override
    {
        ++handled;
        return consumes;
    }

    std::vector<KeloEvent> events;
    bool monitor;
    bool consumes;
    bool registered = false;
    int handled = 0;
};

// A layout that counts its switches and makes one control per name given.
class CountingLayout : public Layout {
public:
    CountingLayout(int width, int height, std::vector<std::string> names = {})
        : Layout(width, height), names(std::move(names)) {}

    bool create() override
    {
        ++creates;
        for (const std::string& controlName : names)
            if (!Control::createControl(CONTROL_BASE, controlName, 0, 0, 10, 10, container,
                                        new ListHandler({EVENT_SELECT_PRESSED}), -1))
                return false;
        return createSucceeds;
    }
    void layoutSwitch(bool entering, bool screenLeft) override
    {
        switches.push_back({entering, screenLeft});
    }

    std::vector<std::string> names;
    bool createSucceeds = true;
    int creates = 0;
    std::vector<std::pair<bool, bool>> switches;
};

// A screen whose layout factory makes CountingLayouts of the orientations it was given.
class TestScreen : public Screen {
public:
    explicit TestScreen(std::vector<OrientationType> supported = {ORIENTATION_PORTRAIT, ORIENTATION_SQUARE,
                                                                 ORIENTATION_LANDSCAPE, ORIENTATION_SQUARE_320})
        : Screen("TestScreen"), supported(std::move(supported)) {}

    CountingLayout* layout(OrientationType orientation) const
    {
        return static_cast<CountingLayout*>(getLayoutSlot(orientation));
    }

    std::vector<OrientationType> supported;
    std::map<OrientationType, std::vector<std::string>> controlNames;
    int factoryCalls = 0;
    bool layoutsFail = false; // the layouts made from now on fail their create

private:
    Layout* createLayout(OrientationType orientation) override
    {
        ++factoryCalls;
        for (OrientationType o : supported)
            if (o == orientation) {
                auto* made = new CountingLayout(200 + orientation, 100 + orientation, controlNames[orientation]);
                made->createSucceeds = !layoutsFail;
                return made;
            }
        return nullptr;
    }
};

} // namespace testing_controls
