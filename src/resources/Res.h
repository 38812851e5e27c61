#pragma once
// The sprite cache by logical directory ("ChessPiece", "ChessBoard",
// "ThemeIcon"), the sound clips under "Sounds", and the piece image names.
#include <map>
#include <string>

#include "engine/Audio.h"
#include "engine/Sprite.h"

class Res {
public:
    // The sprite `name` of a logical directory; null when either is empty,
    // when the directory has no such sprite, or (with the error line
    // "reading <dir> error") when the directory is unknown. A directory is
    // loaded whole on its first use and kept.
    static eng::SpritePtr GetSprite(const std::string& directoryName, const std::string& name);
    // "{theme}_{w|b}{TYPE}@2x": the picture of a piece in a board theme (1..4).
    static std::string GetPieceUIPath(int theme, char pieceType, bool isWhite);
    // The clip of that name under "Sounds" (null when absent).
    static eng::AudioClipPtr GetAudioClip(const std::string& name);

    static const std::map<std::string, std::string>& TextureDirectName();
    // How many times a directory was read from the resource loader (tests).
    static int DirectoryLoads();
    // Forgets every cached sprite and clip (tests; another assets folder).
    static void Reset();
};
