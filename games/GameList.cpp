/*
 * Builds one object of each handset game and hands the list to the caller, who owns it. Every call
 * makes new objects, so two lists share no game.
 */
#include "games/GameList.h"

#include "games/Games.h"

namespace {
// Game needs a constructor without arguments; CGame_Text and CGame_Number exist as classes to
// supply the entry kind to CGame_TextEntry.
template <class Game> void Add(std::vector<std::unique_ptr<CGame>>& games) {
    games.push_back(std::make_unique<Game>());
}
} // namespace

std::vector<std::unique_ptr<CGame>> CGameListMaker::MakeGames() const {
    std::vector<std::unique_ptr<CGame>> games;
    Add<CGame_PublicPoll>(games);
    Add<CGame_PrivatePoll>(games);
    Add<CGame_Text>(games);
    Add<CGame_Number>(games);
    Add<CGame_Answer>(games);
    Add<CGame_Joypad>(games);
    Add<CGame_JoypadAnswer>(games);
    Add<CGame_JoypadGrab>(games);
    Add<CGame_Jump>(games);
    Add<CGame_Pinball>(games);
    Add<CGame_SelfPaced>(games);
    Add<CGame_PublicOpinion>(games);
    Add<CGame_PrivateOpinion>(games);
    Add<CGame_PublicQuiz>(games);
    Add<CGame_PrivateQuiz>(games);
    Add<CGame_JoypadText>(games);
    Add<CGame_PublicMatch>(games);
    Add<CGame_PrivateMatch>(games);
    Add<CGame_PublicRank>(games);
    Add<CGame_PrivateRank>(games);
    return games;
}
