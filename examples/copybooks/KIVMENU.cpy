      *> MenuBlock: the block of SET-MENU and GET-MENU, a window's menu
      *> bar, and the item block of SET-MENU-ITEM, GET-MENU-ITEM,
      *> INSERT-MENU-ITEM and DELETE-MENU-ITEM.
      *>     MOVE "MAINMENU" TO KIV-MNU-NAME
      *>     MOVE 1 TO KIV-MNU-ITEM-COUNT
      *>     MOVE 10 TO KIV-MNU-ITEM-ID(1)
      *>     MOVE "File" TO KIV-MNU-ITEM-LABEL(1)
      *>     SET KIV-SET-MENU TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-MENU-BLOCK
      *> Items in menu order; an item with a parent id stands under
      *> that item (a pop-up, type "s"); KIV-MNU-ITEM-COUNT says how
      *> many of the 20 places hold items.
      *> WRITE-MENU keeps the window's menu in the current library,
      *> LOAD-MENU takes it from there by its name.
       01  KIV-MENU-BLOCK.
           05  KIV-MNU-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-MNU-DONE        VALUE 0.
      *> The lengths: this table 18 bytes, 2 of numbers, 18 of letters,
      *> the room for the items, then the shape of one item: 6 bytes
      *> of numbers, 2 letters, 28 bytes of texts of which 8 come
      *> before the label of 20.
           05  KIV-MNU-LENGTHS.
               10  KIV-MNU-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 18.
               10  KIV-MNU-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-MNU-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 18.
               10  KIV-MNU-ITEMS-SIZE  PIC S9(4) COMP-5 VALUE 720.
               10  KIV-MNU-ITEM-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 6.
               10  KIV-MNU-ITEM-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 2.
               10  KIV-MNU-ITEM-TEXTS-SIZE
                                       PIC S9(4) COMP-5 VALUE 28.
               10  KIV-MNU-ITEM-DATA-SIZE
                                       PIC S9(4) COMP-5 VALUE 8.
               10  KIV-MNU-ITEM-LABEL-SIZE
                                       PIC S9(4) COMP-5 VALUE 20.
           05  KIV-MNU-NUMBERS.
               10  KIV-MNU-ITEM-COUNT  PIC S9(4) COMP-5 VALUE 0.
           05  KIV-MNU-LETTERS.
               10  KIV-MNU-NAME        PIC X(8) VALUE SPACES.
      *> Set by the runtime after every change of the menu.
               10  KIV-MNU-CHANGED     USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-MNU-SPARE       PIC X(9) VALUE LOW-VALUES.
           05  KIV-MNU-ITEMS.
               10  KIV-MNU-ITEM        OCCURS 20.
      *> The id comes back with MENU-EVENT; the key is an accelerator.
                   15  KIV-MNU-ITEM-ID PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-MNU-ITEM-PARENT
                                       PIC S9(4) COMP-5 VALUE 0.
                   15  KIV-MNU-ITEM-KEY
                                       PIC S9(4) COMP-5 VALUE 0.
      *> "s" pop-up, "l" separator, "o" with a check mark.
                   15  KIV-MNU-ITEM-TYPE
                                       PIC X VALUE LOW-VALUE.
      *> "g" greyed, "c" checked.
                   15  KIV-MNU-ITEM-STATE
                                       PIC X VALUE LOW-VALUE.
                   15  KIV-MNU-ITEM-DATA
                                       PIC X(8) VALUE LOW-VALUES.
                   15  KIV-MNU-ITEM-LABEL
                                       PIC X(20) VALUE SPACES.
