      *> GroupBlock: the block of SET-GROUP, GET-GROUP, NEXT-GROUP and
      *> DELETE-GROUP; a set of fields taken as one unit.
      *>     MOVE 3 TO KIV-GRP-ID
      *>     MOVE 2 TO KIV-GRP-MEMBER-COUNT
      *>     MOVE 4 TO KIV-GRP-MEMBER-ID(1)
      *>     MOVE 5 TO KIV-GRP-MEMBER-ID(2)
      *>     MOVE 4 TO KIV-GRP-MEMBER-BYTES
      *>     MOVE "a" TO KIV-GRP-KIND
      *>     SET KIV-SET-GROUP TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-GROUP-BLOCK
      *> Ids are 1 to 100; SET-GROUP with id 0 takes the lowest free.
      *> The member ids come first in KIV-GRP-MEMBERS (2 bytes each,
      *> their bytes in KIV-GRP-MEMBER-BYTES), then the title
      *> (KIV-GRP-TITLE-LENGTH bytes) right behind them, for example
      *>     MOVE "Payment" TO KIV-GRP-TITLE(5:7)
      *> behind two members. GET-GROUP
      *> with both counts 0 returns all of it and sets the counts.
      *> NEXT-GROUP: KIV-GRP-RESULT -1 (KIV-GRP-FROM-START) starts with
      *> the first group; 1 after the last.
      *> Before using the block again:
      *>     INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
       01  KIV-GROUP-BLOCK.
           05  KIV-GRP-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-GRP-DONE        VALUE 0.
               88  KIV-GRP-FROM-START  VALUE -1.
      *> The lengths: this table 12 bytes, 14 bytes of numbers, 48 of
      *> letters, the room for members and title, their two counts.
           05  KIV-GRP-LENGTHS.
               10  KIV-GRP-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 12.
               10  KIV-GRP-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 14.
               10  KIV-GRP-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 48.
               10  KIV-GRP-MEMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 240.
               10  KIV-GRP-MEMBER-BYTES
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-TITLE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The rectangle: row and column of its corner, width and height
      *> in tenths of a cell.
           05  KIV-GRP-NUMBERS.
               10  KIV-GRP-ID          PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-ROW         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-COLUMN      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-WIDTH       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-HEIGHT      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-MEMBER-COUNT
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-GRP-RESERVED    PIC S9(4) COMP-5 VALUE 0.
           05  KIV-GRP-LETTERS.
               10  KIV-GRP-NAME        PIC X(30) VALUE LOW-VALUES.
      *> "n": Tab leaves the group, the arrow keys go round it.
               10  KIV-GRP-TAB         PIC X VALUE LOW-VALUE.
               10  KIV-GRP-HIGHLIGHT   USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-GRP-SPARE-32    PIC X VALUE LOW-VALUE.
      *> "a" auto-select (radio), "s" single-select, "m" multi-select,
      *> "c", "t", "h" coloured while current, "n" no member.
               10  KIV-GRP-KIND        PIC X VALUE LOW-VALUE.
               10  KIV-GRP-SPARE-34    PIC X(10) VALUE LOW-VALUES.
               10  KIV-GRP-AREA-COLOUR USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-GRP-SPARE-45    PIC X VALUE LOW-VALUE.
      *> A frame letter ("l" a line) draws a frame round the group.
               10  KIV-GRP-FRAME       PIC X VALUE LOW-VALUE.
               10  KIV-GRP-SPARE-47    PIC X VALUE LOW-VALUE.
           05  KIV-GRP-MEMBERS.
               10  KIV-GRP-MEMBER-ID   PIC S9(4) COMP-5 VALUE 0
                                       OCCURS 120.
           05  KIV-GRP-TITLE REDEFINES KIV-GRP-MEMBERS
                                       PIC X(240).
