//!default #2 AllSolutions
1 #2 THREADS 8^2 GUICHECK 3 NOMIRROR SchedulerLevels 3 GLOBREGMB 512 LichessLevels 2
  Requires KQk AllSolutionsRequires KBk StopRelaxHeuristicsOnFirstSolution UseMainVariantAsSortIndications
  SH_DONTLETFIGUREUNBLOCK ( a1 b2, c3 ) SH_KEYLINE (a) sh_seasnake off SH_ZUGZWANG ((f5))
//#TAGS
//#two words
//!VARIANTS
//!{Main variant} Qd1-d8 Ke8-e7[only]
//!{Try} e2-e4
//!ENDVARIANTS
//@SortIndications: 1.Qd1-d8+; 2.:e5
{ Desc: Mate in two
 White: Ke1, Qd1, Ra1, e2 Black: Ke8, Pa7 A: Qd1-d8, 0-0-0 }
2 s#3 SAFEMODE { FEN: r3k2r/pppp1ppp/8/8/8/8/PPPP1PPP/R3K2R Moves: 0-0 0-0-0 d2-d4 d7-d5 Rf1-e1 EXPECTEDSORTWHITEMOVES: Kg1-h1, a2-a4 }
3 { FEN: 4k3/1P6/8/8/8/8/8/4K3 Moves: b7-b8Q Ke8-d7 A: Qb8-b7 }
