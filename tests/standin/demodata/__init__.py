"""Demo data of the stand-in: people, card documents, pictures and files, all made from a
seed so every start (and every test) sees the same data. Python standard library only."""
