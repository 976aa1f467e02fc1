#pragma once
// Controls that the program draws itself but that act as buttons reach the accessibility bus as
// push buttons whose press action runs what a mouse click runs; check boxes as check boxes whose
// toggle and press actions click them, so that the handlers attached to their clicks run.

// Implemented by a control that acts as a push button.
class TAccessibleClickable {
public:
    virtual ~TAccessibleClickable() = default;
    // What a left click on the control does (nothing while it is disabled).
    virtual void AccessibleClick() = 0;
    virtual bool AccessibleEnabled() const = 0;
};

// Puts the interfaces above in front of the toolkit's own; once is enough, later calls do
// nothing. Needs the application object (the toolkit installs its own with it).
void InstallAccessibleButtons();
