#pragma once
// Event types shared by the controls.
#include "platform/base/Keys.h"

#include <functional>

class QObject;
class QMouseEvent;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(QObject* Sender)>;
// Button, shift state (keys and mouse buttons held) and the position in the control's pixels.
using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

// The button of a mouse event (mbLeft for anything but the right and middle buttons).
TMouseButton MouseButtonOf(Qt::MouseButton button);
// Keys and mouse buttons held during a mouse event; ssDouble for a double click.
TShiftState MouseShiftStateOf(const QMouseEvent& event);
