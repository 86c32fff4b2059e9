UTF-8

1 #1
{
	Description: back-rank mate
	FEN: 6k1/5ppp/8/8/8/8/8/R5K1
	Answer: Ra1-a8
}
2 #1
{
	Description: long castling mates
	FEN: 8/8/8/8/8/8/3R4/R3K1k1
	Answer: 0-0-0
}
3 #1
{
	Description: only the knight promotion mates
	FEN: 8/4P1K1/3k4/1Q6/4R3/8/8/8
	Answer: e7-e8N
}
4 #2
{
	Description: Black's castling right defends
	FEN: 1K2k2r/8/8/8/N1Q5/8/8/3Q4
	Answer: Qd1-d6
}
5 s#2
{
	Description: a selfmate, not solved by the bench
	FEN: 8/8/8/8/8/8/5Q2/1k2K2R
}
6 #2
{
	Description: the queen needs three moves
	FEN: 8/8/8/k7/8/1K6/1Q6/8
}
7 #3
{
	Description: queen and king
	FEN: 8/8/8/k7/8/1K6/1Q6/8
	Answer: Kb3-c4
}
