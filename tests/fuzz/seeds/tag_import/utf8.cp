UTF-8
//#TAGS
//#miniatura
//#Zugzwang
//#ładny mat
//#END

1 #2 { W: Ke1 Qd1 B: Ke8 }
