#pragma once

#include "engine/display/XML.h"

class XMLEntity;

// The "portal" action: leaves the location for its "target" (the main menu
// for "end"), walking through a fade for the effect "fadeOut" or zooming into
// the point under the pointer for "zoomIn". The run that holds it is always
// suspended; without a running game nothing else happens.
void runPortal(XMLEntity* scope, const QV::XML* action);

// The end of the zoom: the scope's portal target is shown and fades in.
void onPortalZoomDone(XMLEntity* scope);
