.pragma library

// What a click on control does: a check box or switch changes its state, then the control's action
// or its clicked() runs. The accessible press action calls this, since the toolkit's own does nothing.
function click(control) {
    if (!control.enabled)
        return;
    if (control.checkable && !(control.autoExclusive && control.checked)) {
        control.toggle();
        control.toggled();
    }
    if (control.action)
        control.action.trigger(control);
    else
        control.clicked();
}
