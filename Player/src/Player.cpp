/*
 * Lets player controls drive one engine shared by the whole process. The controls keep no playback
 * state: calls go to the engine, and those that need a media player do nothing or return a neutral
 * value without one. init must come before create, which fails without an engine, and cleanup
 * frees it. The first control created opens the host window at its own rectangle; later ones share
 * that window, and render moves it to the control being drawn.
 */
#include "Player.h"

#include "Container.h"
#include "EventHandler.h"
#include "PlayerEngine.h"

#include "plat/Window.h"

#include <memory>

namespace {

// The process's engine, made by init and freed by cleanup.
std::unique_ptr<PlayerEngine>& theEngine()
{
    static std::unique_ptr<PlayerEngine> engine;
    return engine;
}

// The engine when it holds a media player.
PlayerEngine* playing()
{
    PlayerEngine* engine = theEngine().get();
    return engine && engine->mediaPlayer() ? engine : nullptr;
}

} // namespace

Player::Player()
{
    type = CONTROL_PLAYER;
}

Player::~Player() = default;

bool Player::init()
{
    if (!theEngine())
        theEngine() = std::make_unique<PlayerEngine>();
    return true;
}

void Player::cleanup()
{
    theEngine().reset();
}

Player* Player::createPlayer(const std::string& name, int x, int y, int width, int height, Container* container,
                             EventHandler* handler)
{
    // Owns the handler from the start, so an early return frees it.
    std::unique_ptr<EventHandler> pending(handler);
    auto made = std::make_unique<Player>();
    made->name = name;
    Player* player = made.get();
    if (container) {
        if (!container->addControl(player))
            return nullptr;
        made.release(); // the container owns it from here
    }
    player->setDimensions(width, height);
    player->setPosition(x, y, false);
    if (!player->create())
        return nullptr; // a contained one stays with its container, which owns it
    player->fCreated = true;
    if (pending) {
        pending->control = player;
        if (!player->setEventHandler(pending.release()))
            return nullptr;
    }
    // Without a container the caller owns the control from here; with one, made is already empty
    // and this does nothing.
    made.release();
    return player;
}

bool Player::create()
{
    PlayerEngine* engine = theEngine().get();
    if (!engine)
        return false;
    // A host window whose media player could not be made fails here, instead of a second window
    // being created.
    if (engine->getHostWindow())
        return engine->mediaPlayer() != nullptr;
    return engine->create(getX(), getY(), getWidth(), getHeight());
}

int Player::render(plat::DeviceContext*, unsigned long)
{
    PlayerEngine* engine = theEngine().get();
    if (!engine || !engine->getHostWindow())
        return 0;
    if (getX() != engine->getX() || getY() != engine->getY())
        engine->moveTo(getX(), getY());
    plat::showWindow(engine->getHostWindow(), plat::SW_SHOW);
    return 0;
}

bool Player::play(const std::string& address)
{
    PlayerEngine* engine = playing();
    return engine && engine->play(address);
}

bool Player::stop()
{
    if (PlayerEngine* engine = playing())
        engine->stop();
    return true;
}

bool Player::show(bool visible)
{
    PlayerEngine* engine = theEngine().get();
    if (engine && engine->getHostWindow())
        plat::showWindow(engine->getHostWindow(), visible ? plat::SW_SHOW : plat::SW_HIDE);
    return true;
}

void Player::increaseVolume()
{
    PlayerEngine* engine = playing();
    if (!engine || engine->getVolume() > 99)
        return;
    // Steps of 20 stop at the ends: 90 becomes 100, and on the way down 10 becomes 0.
    engine->setVolume(std::min(engine->getVolume() + 20, 100));
}

void Player::decreaseVolume()
{
    PlayerEngine* engine = playing();
    if (!engine || engine->getVolume() < 1)
        return;
    engine->setVolume(std::max(engine->getVolume() - 20, 0));
}

int Player::getVolume()
{
    PlayerEngine* engine = playing();
    return engine ? engine->mediaPlayer()->volume() : -1;
}

void Player::muteVolume(bool mute)
{
    if (PlayerEngine* engine = playing())
        engine->setMute(mute);
}

bool Player::isMute()
{
    PlayerEngine* engine = playing();
    return engine && engine->isMute();
}

void Player::toggleMute()
{
    // Without a media player isMute is false, and the muteVolume(true) that follows has no effect.
    muteVolume(!isMute());
}

long Player::getProgress()
{
    PlayerEngine* engine = playing();
    return engine ? engine->mediaPlayer()->bufferingProgress() : 0;
}

void Player::enableStalledCheck(bool on)
{
    if (PlayerEngine* engine = theEngine().get())
        engine->enableStalledCheck(on);
}

void Player::setCurrentBitRate(long bitsPerSecond)
{
    PlayerEngine* engine = playing();
    if (!engine)
        return;
    // Picks the largest table entry strictly below the rate. With entries 100 and 300 and a rate
    // of 307200, 300 * 1024 is equal, not below, so 100 is chosen. If none fits, the limit passed
    // on is 0.
    long chosen = 0;
    for (int kbits : engine->getBitRateTable())
        if (static_cast<long>(kbits) * 1024 < bitsPerSecond && kbits > chosen)
            chosen = kbits;
    engine->mediaPlayer()->setMaxBandwidth(chosen * 1024);
    // The limit is set before the alternate address is opened; play refuses that address if it is
    // already the current one.
    if (!engine->getAlternateAddress().empty())
        engine->play(engine->getAlternateAddress());
}
