myChessProblems
//#TAGS
//#miniatura
//#³adny
//#œwietny
not a tag
//#after the list
