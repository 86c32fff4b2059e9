UTF-8

1 #2
{
	Description: Smothered mate: the queen is given up on g8 and the knight mates
	FEN: 4r2k/6pp/7N/3Q4/8/8/6PP/6K1
	Answer:  Qd5-g8
}
2 #2
{
	Description: Anastasia's mate: the queen takes on h7 and the rook mates on the h-file
	FEN: r4r1k/4Nppp/8/7Q/8/3R4/5PPP/6K1
	Answer:  Qh5:h7
}
3 #2
{
	Description: Boden's mate: two bishops on crossing diagonals
	FEN: 2kr4/pp1n4/2n5/8/5B2/5Q2/5PPP/5BK1
	Answer:  Qf3:c6
}
4 #2
{
	Description: Back-rank mate: the queen is given up on d8 and the rook mates on e8
	FEN: 3r2k1/2b2ppp/8/8/8/8/5PPP/3QR1K1
	Answer:  Qd1:d8
}
5 #2
{
	Description: Arabian mate: rook and knight against the king in the corner
	FEN: 7k/7p/5N2/8/8/8/8/1R4K1
	Answer:  Rb1-b7
}
6 #2
{
	Description: Legal's mate, Paris 1750
	FEN: rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R
	Answer:  Bc4:f7
}
7 #2
{
	Description: Morphy's opera game, Paris 1858
	FEN: 4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4
	Answer:  Qb3-b8
}
8 #3
{
	Description: Anastasia's mate, from a knight check
	FEN: r4rk1/5ppp/8/3N3Q/8/3R4/5PPP/6K1
	Answer:  Nd5-e7
}
9 #3
{
	Description: Philidor's legacy, from the double check
	FEN: 5rk1/5Npp/8/3Q4/8/8/6PP/6K1
	Answer:  Nf7-h6
}
10 #4
{
	Description: Philidor's legacy: check, double check, queen sacrifice, smothered mate
	FEN: 5r1k/6pp/8/3Q2N1/8/8/6PP/6K1
	Answer:  Ng5-f7
}
