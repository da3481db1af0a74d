      *> StaticItemBlock: the block of SET-STATIC-ITEM, GET-STATIC-ITEM,
      *> NEXT-STATIC-ITEM and DELETE-STATIC-ITEM; one fixed text, line
      *> or box character of the current panel.
      *>     MOVE 1 TO KIV-STA-ROW
      *>     MOVE 2 TO KIV-STA-COLUMN
      *>     MOVE "Customer" TO KIV-STA-TEXT
      *>     MOVE 8 TO KIV-STA-TEXT-SIZE KIV-STA-TEXT-LENGTH
      *>     SET KIV-SET-STATIC-ITEM TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-STATIC-BLOCK
      *> An item is found by KIV-STA-ID, or by its row and column when
      *> the id is 0; a set with an id moves that item.
      *> GET-STATIC-ITEM with a text length of 0 returns the whole text
      *> (up to KIV-STA-TEXT-SIZE) and sets the length; with a length
      *> above 0 it returns at most that many characters.
      *> NEXT-STATIC-ITEM: KIV-STA-RESULT -1 (KIV-STA-FROM-START)
      *> starts with the first item of the panel; 1 after the last.
      *> Before using the block again:
      *>     INITIALIZE KIV-STATIC-BLOCK ALL TO VALUE
       01  KIV-STATIC-BLOCK.
           05  KIV-STA-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-STA-DONE        VALUE 0.
               88  KIV-STA-FROM-START  VALUE -1.
      *> The lengths: this table 10 bytes, 12 bytes of numbers, 4 of
      *> letters, the room for the text, the text's length.
           05  KIV-STA-LENGTHS.
               10  KIV-STA-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 10.
               10  KIV-STA-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 12.
               10  KIV-STA-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 4.
               10  KIV-STA-TEXT-SIZE   PIC S9(4) COMP-5 VALUE 80.
               10  KIV-STA-TEXT-LENGTH PIC S9(4) COMP-5 VALUE 0.
      *> Rows and columns count cells from the panel's corner; width
      *> and height are tenths of a cell (a width of 0 is measured).
           05  KIV-STA-NUMBERS.
               10  KIV-STA-ID          PIC S9(4) COMP-5 VALUE 0.
               10  KIV-STA-ROW         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-STA-COLUMN      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-STA-WIDTH       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-STA-HEIGHT      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-STA-FONT-ID     PIC S9(4) COMP-5 VALUE 0.
           05  KIV-STA-LETTERS.
               10  KIV-STA-COLOUR      USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
      *> "l" a line or box character, "a" or "m" a styled text.
               10  KIV-STA-KIND        PIC X VALUE LOW-VALUE.
                   88  KIV-STA-LINE    VALUE "l".
      *> "r" right, "c" centred.
               10  KIV-STA-ALIGN       PIC X VALUE LOW-VALUE.
               10  KIV-STA-LINE-STYLE  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
           05  KIV-STA-TEXT            PIC X(80) VALUE LOW-VALUES.
