// The inventory area's QML module; its types register through their own headers.
