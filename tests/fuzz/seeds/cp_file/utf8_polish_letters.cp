UTF-8
//!default #3 AllSolutions
4 #3 STOPONDUAL
//#TAGS
//#zażółć
{ D: gęśl
 W: Ke1, Sb1, Gc1, Hd1, Wh1, h2 B: Ke8, Pe7 EXPECTEDSORTWHITEMOVESONLY: Sb1-c3 }
