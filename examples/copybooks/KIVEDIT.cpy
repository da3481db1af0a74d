      *> RunEditorBlock: the block of RUN-EDITOR, which starts the panel
      *> editor on the user's panel library.
      *>     MOVE "orders.pan" TO KIV-EDT-LIBRARY-NAME
      *>     MOVE "ORDERS" TO KIV-EDT-PANEL-NAME
      *>     SET KIV-RUN-EDITOR TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-EDITOR-BLOCK
      *> The editor's own panels come from kiv.pan, found along KIVDIR.
      *> Result: 0, or 2 when the editor could not start.
      *> A block whose table size is 0 is a plain call: no results are
      *> written, and the session ends with the editing.
       01  KIV-EDITOR-BLOCK.
           05  KIV-EDT-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  KIV-EDT-LENGTHS.
               10  KIV-EDT-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 14.
               10  KIV-EDT-RESULTS-SIZE
                                       PIC S9(4) COMP-5 VALUE 16.
               10  KIV-EDT-OPTIONS-SIZE
                                       PIC S9(4) COMP-5 VALUE 11.
               10  FILLER              PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-KEYS-SIZE   PIC S9(4) COMP-5 VALUE 20.
               10  KIV-EDT-MENU-IDS-SIZE
                                       PIC S9(4) COMP-5 VALUE 20.
               10  KIV-EDT-LIBRARY-SIZE
                                       PIC S9(4) COMP-5 VALUE 260.
      *> What ended the call: the EventCode (-6 a menu command, whose id
      *> follows), and for an early return the cursor and the item there
      *> (a field id, -1 a static item at the row and column given,
      *> -2 a group, -3 a repeat group with its id, 0 nothing).
           05  KIV-EDT-RESULTS.
               10  KIV-EDT-EVENT       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-MENU-ID     PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-CURSOR-ROW  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-CURSOR-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-ITEM        PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-STATIC-ROW  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-STATIC-COLUMN
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-EDT-GROUP-ID    PIC S9(4) COMP-5 VALUE 0.
           05  KIV-EDT-OPTIONS.
      *> The panel to open; spaces: none. When the call ends in another
      *> window than the editor's, its panel name is written here.
               10  KIV-EDT-PANEL-NAME  PIC X(8) VALUE SPACES.
               10  KIV-EDT-ASK-SAVE    PIC X VALUE SPACE.
                   88  KIV-EDT-NO-SAVE-QUESTION VALUE "n".
                   88  KIV-EDT-MARK-MODIFIED    VALUE "y".
               10  KIV-EDT-CONVERSE    PIC X VALUE SPACE.
                   88  KIV-EDT-RETURN-AT-ONCE   VALUE "n".
               10  KIV-EDT-END         PIC X VALUE SPACE.
                   88  KIV-EDT-END-AT-ONCE      VALUE "y".
      *> EventCodes and menu ids that end the call instead of running
      *> the editor's action; v + 1000 runs the action first. 0: unused.
           05  KIV-EDT-KEYS            PIC S9(4) COMP-5 VALUE 0
                                       OCCURS 10.
           05  KIV-EDT-MENU-IDS        PIC S9(4) COMP-5 VALUE 0
                                       OCCURS 10.
           05  KIV-EDT-LIBRARY-NAME    PIC X(260) VALUE SPACES.
