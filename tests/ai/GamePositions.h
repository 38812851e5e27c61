#pragma once
// Positions from real play for the computer player's tests and benchmarks.
// Positions of eight engine games from common openings, taken after the
// opening, around move 14 and around move 31, and four endgames.
inline const char* const kGamePositions[] = {
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/1ppn1ppp/p1np1q2/4p3/B2PP3/2P1Q3/PP1N1PPP/R3R1K1 b kq - 2 13",
    "r1r5/2p1n1kp/1p1p2p1/pB1Ppp1n/PPN1P3/2P2P1P/6PK/R3R3 w - - 2 31",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r2qkb1r/1p1n1p2/4bp2/3Np2p/p1PpP3/3B4/PP1N1PPP/R2Q1RK1 w kq - 2 14",
    "3r4/5pk1/1R6/5P1p/3p4/2n2B2/5PPP/4K3 b - - 0 31",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R b KQkq - 2 5",
    "rn2k2r/2qbppb1/p2p2p1/3P4/1Q1N2pP/4BP2/PPP1B3/2KR3R b kq - 4 15",
    "1r6/3k1p2/3p2p1/1P6/2P4P/1K3PR1/8/8 w - - 1 33",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 3",
    "rnb1r1k1/ppp2ppp/8/8/4n3/P1Q1BNP1/4PPBP/R3K2R b KQ - 0 13",
    "4r1k1/p3np1p/B1p3p1/N3P3/5P2/P1R3PP/3r1n2/1R4K1 w - - 1 31",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r2k3r/pppn1pb1/6pp/4pP2/2PnP3/2N1B2P/PP4P1/2KR1B1R w - - 1 15",
    "8/1pk2p2/2p2n2/p1P1rPp1/2R1Pr2/1PR2BKP/P7/8 b - - 11 32",
    "rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4",
    "2r1k2r/p1q1npp1/np2p2p/3pP2P/3P4/P6R/2P1NPP1/1RBQK3 w k - 2 14",
    "1r6/p1r2ppk/4p1Nn/1q1pP2P/2nP4/2P2Q1R/5P2/R1B3K1 b - - 1 31",
    "rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 1 4",
    "r2qkb1r/pp3ppp/4p3/3pn3/8/2P5/PP2BPPP/R1BQR1K1 w kq - 0 14",
    "5rk1/p4ppp/4p3/2P5/3Q4/8/5PPP/1q1R2K1 b - - 8 31",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/8/5NP1/PPPPPPBP/RNBQK2R w KQkq - 0 4",
    "r1b2rk1/ppn1qpp1/2nbp2p/8/N3P3/5NP1/PP1B1PBP/2RQ1RK1 w - - 1 14",
    "6k1/p3rp2/6pp/1P2p3/r7/P1R3P1/5P1P/3R1K2 b - - 4 31",
    "B7/2r5/5npk/p2Pp2p/P1pn3P/2N2P2/6PK/1R6 b - - 0 48",
    "8/5k2/5p2/r4P1p/5K2/1R5P/6P1/8 w - - 8 44",
    "5r1k/R6p/5n2/2p2P2/8/P5RP/2r5/5BK1 w - - 0 46",
    "1R4R1/5p2/5kpp/r7/6PP/8/4rPK1/8 w - - 1 44",
};
