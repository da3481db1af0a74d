      *> LibraryBlock: the block of OPEN-LIBRARY and CREATE-LIBRARY.
      *>     MOVE "orders.pan" TO KIV-LIB-FILE-NAME
      *>     SET KIV-LIB-READ-WRITE TO TRUE
      *>     SET KIV-OPEN-LIBRARY TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
      *> The VALUEs make a ready block: the lengths need no change.
      *> Trailing blanks are not part of the file name. A name without
      *> a directory is looked for along KIVDIR (CREATE-LIBRARY puts it
      *> in the first directory there). DM6LOCAL takes names of up to
      *> 79 characters, KIV up to 259.
      *> Result: 0 done; OPEN-LIBRARY 1 no such file, 2 cannot open;
      *> CREATE-LIBRARY 1 already open or cannot create. Up to four
      *> libraries are open at once.
      *> A second block of the same kind:
      *>     COPY KIVLIB REPLACING LEADING ==KIV== BY ==OLD==.
       01  KIV-LIBRARY-BLOCK.
           05  KIV-LIB-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-LIB-DONE        VALUE 0.
      *> The lengths: this table 10 bytes, 2 bytes of numbers (not
      *> read), 2 letters, a word not read, the room for the name.
           05  KIV-LIB-LENGTHS.
               10  KIV-LIB-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 10.
               10  KIV-LIB-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-LIB-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-LIB-UNUSED-SIZE PIC S9(4) COMP-5 VALUE 0.
               10  KIV-LIB-NAME-SIZE   PIC S9(4) COMP-5 VALUE 259.
           05  KIV-LIB-NUMBERS         PIC S9(4) COMP-5 VALUE 0.
           05  KIV-LIB-LETTERS.
               10  KIV-LIB-ACCESS      PIC X VALUE "r".
                   88  KIV-LIB-READ-WRITE VALUE "w".
                   88  KIV-LIB-READ-ONLY  VALUE "r".
      *> Shared: every access locks the whole file and reads its
      *> directory again, so other processes may change it meanwhile.
               10  KIV-LIB-SHARING     PIC X VALUE "n".
                   88  KIV-LIB-SHARED     VALUE "y".
                   88  KIV-LIB-NOT-SHARED VALUE "n".
           05  KIV-LIB-FILE-NAME       PIC X(259) VALUE SPACES.
