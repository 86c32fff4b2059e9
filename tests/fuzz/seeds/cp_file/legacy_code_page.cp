2 #2
//#TAGS
//#³ódŸ
{ D: gêœl
 W: Ke1 B: Ke8 }
