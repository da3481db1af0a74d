      *> ColourBlock: the block of DEFINE-COLOUR and GET-COLOUR; a pair
      *> of colours, foreground and background, known by its id.
      *>     MOVE "r" TO KIV-CLR-FORE-KIND KIV-CLR-BACK-KIND
      *>     MOVE 255 TO KIV-CLR-FORE-RED
      *>     MOVE 255 TO KIV-CLR-BACK-RED KIV-CLR-BACK-GREEN
      *>     SET KIV-DEFINE-COLOUR TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-COLOUR-BLOCK
      *> DEFINE-COLOUR with id 0 returns the id of an equal pair, else
      *> the lowest free one (11 to 255); ids 1 to 10 are the display's
      *> standard pairs, which GET-COLOUR also answers.
      *> SAVE-COLOUR-TABLE keeps the pairs in the library "fonts." and
      *> the product prefix.
       01  KIV-COLOUR-BLOCK.
           05  KIV-CLR-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-CLR-DONE        VALUE 0.
      *> The lengths: this table 8 bytes, 2 bytes of numbers, 16 of
      *> letters, the room for the program's own data.
           05  KIV-CLR-LENGTHS.
               10  KIV-CLR-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 8.
               10  KIV-CLR-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-CLR-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 16.
               10  KIV-CLR-DATA-SIZE   PIC S9(4) COMP-5 VALUE 20.
           05  KIV-CLR-NUMBERS.
               10  KIV-CLR-ID          PIC S9(4) COMP-5 VALUE 0.
      *> Each colour: a slot (runtime's), its kind ("r" red, green and
      *> blue; 0 a system colour by its number), its value.
           05  KIV-CLR-LETTERS.
               10  KIV-CLR-FORE-SLOT   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-FORE-KIND   PIC X VALUE LOW-VALUE.
               10  KIV-CLR-FORE-SYSTEM USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-FORE-SPARE  PIC X VALUE LOW-VALUE.
               10  KIV-CLR-FORE-RED    USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-FORE-GREEN  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-FORE-BLUE   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-FORE-LAST   PIC X VALUE LOW-VALUE.
               10  KIV-CLR-BACK-SLOT   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-BACK-KIND   PIC X VALUE LOW-VALUE.
               10  KIV-CLR-BACK-SYSTEM USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-BACK-SPARE  PIC X VALUE LOW-VALUE.
               10  KIV-CLR-BACK-RED    USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-BACK-GREEN  USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-BACK-BLUE   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-CLR-BACK-LAST   PIC X VALUE LOW-VALUE.
           05  KIV-CLR-DATA            PIC X(20) VALUE LOW-VALUES.
