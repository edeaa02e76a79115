#pragma once

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The screens the menu and the pause menu open: the player list
// "data/swf/GUI_ProfileSelect.qvf", the name panel "GUI_ProfileNew.qvf", the
// options "GUI_Options.qvf", the pause menu "GUI_Pause.qvf", the sneak peek
// "GUI_sneakpeek.qvf" and the HUD's help screen "GUI_HelpInfo.qvf", with the
// buttons, rows, dials and text boxes their code looks for, at the places
// tools/SamplePlaces.h gives.
void writeMenuScreens(SampleFolder& folder, const GlyphRasterizer& label, const GlyphRasterizer& heading);

}  // namespace QV::sample
