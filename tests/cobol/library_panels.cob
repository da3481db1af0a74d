      *> Stores a panel in a new library and reads it back in a new
      *> session, through kiv and through dm6local: CREATE-LIBRARY,
      *> SET-PANEL, WRITE-PANEL (100 times, in a library that stays
      *> small; not for a name of blanks), CLOSE-LIBRARY, END-SESSION,
      *> DELETE-MEMBER with no library open, OPEN-LIBRARY,
      *> OPEN-WINDOW, LOAD-PANEL, GET-PANEL, GET-WINDOW, a window sized
      *> from the panel, and NEXT-LIBRARY-PANEL.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. LIBRARY-PANELS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVWIN.
       COPY KIVPANEL.

       01  WS-WHICH                    PIC 9.
       01  WS-ROUND                    PIC 9(4).
       01  WS-FILE-NAME                PIC X(20).
       01  WS-FILE-DETAILS.
           05  WS-FILE-SIZE            PIC X(8) COMP-X.
           05  FILLER                  PIC X(8).
       COPY TESTWS.
      *> The block of the next call: one of the blocks above.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM STORE-PANEL
               PERFORM READ-PANEL-BACK
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "panels stored and read back in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       STORE-PANEL.
           PERFORM FILL-LIBRARY-BLOCK
           SET KIV-LIB-READ-WRITE TO TRUE
           SET KIV-CREATE-LIBRARY TO TRUE
           MOVE "CREATE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 20 TO KIV-PAN-TEXTS-SIZE
           MOVE 12 TO KIV-PAN-CAPTION-LENGTH
           MOVE 60 TO KIV-PAN-WIDTH
           MOVE 18 TO KIV-PAN-HEIGHT
           MOVE "ORDERS" TO KIV-PAN-NAME
           MOVE "Order screen" TO KIV-PAN-TEXTS(1:12)
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> Written 100 times, the panel leaves a small library: the
      *> space of each old copy is used again.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-WRITE-PANEL TO TRUE
           MOVE "WRITE-PANEL" TO WS-LABEL
           PERFORM VARYING WS-ROUND FROM 1 BY 1 UNTIL WS-ROUND > 100
               PERFORM CALL-AND-EXPECT-0
           END-PERFORM
           IF WS-WHICH = 1
               MOVE "kivpanels.pan" TO WS-FILE-NAME
           ELSE
               MOVE "dm6panels.pan" TO WS-FILE-NAME
           END-IF
           CALL "CBL_CHECK_FILE_EXIST"
               USING WS-FILE-NAME WS-FILE-DETAILS
           MOVE "library size after 100 writes" TO WS-LABEL
           IF WS-FILE-SIZE > 2000
               MOVE WS-FILE-SIZE TO WS-GOT
               MOVE 2000 TO WS-WANT
               PERFORM CHECK-VALUE
           END-IF

      *> A panel named with blanks is not written: the enumeration
      *> starts from that name.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE SPACES TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL of blanks" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-WRITE-PANEL TO TRUE
           PERFORM CALL-RUNTIME
           MOVE "WRITE-PANEL of blanks" TO WS-LABEL
           MOVE CALL-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           SET KIV-CLOSE-LIBRARY TO TRUE
           MOVE "CLOSE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> With no library open there is nothing to delete: 0.
           MOVE "ORDERS" TO KIV-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-DELETE-MEMBER TO TRUE
           MOVE "DELETE-MEMBER with none open" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       READ-PANEL-BACK.
           PERFORM FILL-LIBRARY-BLOCK
           SET KIV-OPEN-LIBRARY TO TRUE
           MOVE "OPEN-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           PERFORM FILL-WINDOW-BLOCK
           MOVE 70 TO KIV-WIN-COLUMNS
           MOVE 20 TO KIV-WIN-ROWS
           MOVE "MAINWIN" TO KIV-WIN-NAME
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           MOVE "ORDERS" TO KIV-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-LOAD-PANEL TO TRUE
           MOVE "LOAD-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> All text lengths 0: all the texts and their lengths.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 100 TO KIV-PAN-TEXTS-SIZE
           MOVE "ORDERS" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "panel width" TO WS-LABEL
           MOVE KIV-PAN-WIDTH TO WS-GOT
           MOVE 60 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel height" TO WS-LABEL
           MOVE KIV-PAN-HEIGHT TO WS-GOT
           MOVE 18 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel texts size" TO WS-LABEL
           MOVE KIV-PAN-TEXTS-SIZE TO WS-GOT
           MOVE 20 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "caption length" TO WS-LABEL
           MOVE KIV-PAN-CAPTION-LENGTH TO WS-GOT
           MOVE 12 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel caption" TO WS-LABEL
           MOVE KIV-PAN-TEXTS(1:12) TO WS-TEXT-GOT
           MOVE "Order screen" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM FILL-WINDOW-BLOCK
           MOVE "MAINWIN" TO KIV-WIN-NAME
           SET KIV-GET-WINDOW TO TRUE
           MOVE "GET-WINDOW MAINWIN" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "window number" TO WS-LABEL
           MOVE KIV-WIN-NUMBER TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window columns" TO WS-LABEL
           MOVE KIV-WIN-COLUMNS TO WS-GOT
           MOVE 70 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window panel" TO WS-LABEL
           MOVE KIV-WIN-PANEL TO WS-TEXT-GOT
           MOVE "ORDERS" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> A window opened from the panel takes its size and caption.
           PERFORM FILL-WINDOW-BLOCK
           MOVE "ORDERS" TO KIV-WIN-PANEL
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW from panel" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM FILL-WINDOW-BLOCK
           MOVE "ORDERS" TO KIV-WIN-NAME
           SET KIV-GET-WINDOW TO TRUE
           MOVE "GET-WINDOW ORDERS" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "panel window number" TO WS-LABEL
           MOVE KIV-WIN-NUMBER TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel window columns" TO WS-LABEL
           MOVE KIV-WIN-COLUMNS TO WS-GOT
           MOVE 60 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "panel window rows" TO WS-LABEL
           MOVE KIV-WIN-ROWS TO WS-GOT
           MOVE 18 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "caption length" TO WS-LABEL
           MOVE KIV-WIN-CAPTION-LENGTH TO WS-GOT
           MOVE 12 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "window caption" TO WS-LABEL
           MOVE KIV-WIN-CAPTION(1:12) TO WS-TEXT-GOT
           MOVE "Order screen" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The library holds one panel, then the end of its directory.
           MOVE SPACES TO KIV-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-NEXT-LIBRARY-PANEL TO TRUE
           MOVE "NEXT-LIBRARY-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "first library panel" TO WS-LABEL
           MOVE KIV-NAME TO WS-TEXT-GOT
           MOVE "ORDERS" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           PERFORM CALL-RUNTIME
           MOVE "NEXT-LIBRARY-PANEL at the end" TO WS-LABEL
           MOVE KIV-NAME-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> Read only unless the caller asks for more; the file is named
      *> after the library that writes it.
       FILL-LIBRARY-BLOCK.
           INITIALIZE KIV-LIBRARY-BLOCK ALL TO VALUE
           IF WS-WHICH = 1
               MOVE "kivpanels.pan" TO KIV-LIB-FILE-NAME
           ELSE
               MOVE "dm6panels.pan" TO KIV-LIB-FILE-NAME
           END-IF
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-LIBRARY-BLOCK.

       FILL-WINDOW-BLOCK.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK.

       COPY TESTCALL.

       COPY TESTCHK.
