      *> Menu item block: the block of SET-MENU-ITEM, GET-MENU-ITEM,
      *> INSERT-MENU-ITEM and DELETE-MENU-ITEM on the window's menu.
      *>     MOVE 12 TO KIV-MIT-ID
      *>     MOVE 10 TO KIV-MIT-PARENT
      *>     MOVE "Save" TO KIV-MIT-LABEL
      *>     SET KIV-SET-MENU-ITEM TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-MENU-ITEM-BLOCK
      *> SET-MENU-ITEM changes the item of that id, or adds it under its
      *> parent; INSERT-MENU-ITEM puts a new item in front of the item
      *> whose id is in KIV-MIT-PARENT, under that item's parent;
      *> DELETE-MENU-ITEM removes the item and everything under it.
      *> The label is taken from and returned to KIV-MIT-LABEL, at
      *> KIV-MIT-LABEL-OFFSET in the texts.
       01  KIV-MENU-ITEM-BLOCK.
           05  KIV-MIT-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-MIT-DONE        VALUE 0.
           05  KIV-MIT-LENGTHS.
               10  KIV-MIT-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 12.
               10  KIV-MIT-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 6.
               10  KIV-MIT-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-MIT-TEXTS-SIZE  PIC S9(4) COMP-5 VALUE 28.
               10  KIV-MIT-LABEL-OFFSET
                                       PIC S9(4) COMP-5 VALUE 8.
               10  KIV-MIT-LABEL-LENGTH
                                       PIC S9(4) COMP-5 VALUE 20.
           05  KIV-MIT-NUMBERS.
               10  KIV-MIT-ID          PIC S9(4) COMP-5 VALUE 0.
               10  KIV-MIT-PARENT      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-MIT-KEY         PIC S9(4) COMP-5 VALUE 0.
           05  KIV-MIT-LETTERS.
               10  KIV-MIT-TYPE        PIC X VALUE LOW-VALUE.
               10  KIV-MIT-STATE       PIC X VALUE LOW-VALUE.
           05  KIV-MIT-TEXTS.
               10  KIV-MIT-DATA        PIC X(8) VALUE LOW-VALUES.
               10  KIV-MIT-LABEL       PIC X(20) VALUE SPACES.
