#pragma once
// The chess-rating library (group "Chess"): Elo, ArcElo, and the rating
// performance and change of EloC, EloDif and EloPerfo.
void AddChessFunctions();
