#pragma once

// Installs the front end's answers to the game session's hooks (the pause
// menu, the way back to the bonus content); the application object does it
// when it is made.
void installFrontEnd();
