      *> Tab pages of a COBOL program: two windows of type "t" inside
      *> BOOK share its tab control. ACTIVATE-WINDOW of a page selects
      *> its tab, shows it and hides the other page; CLOSE-WINDOW of a
      *> page takes its tab away, so no tab is left for a window that
      *> is gone. The window system's own calls tell what is shown.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. TAB-PAGES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-BOOK-NUMBER              PIC S9(4) COMP-5 VALUE 0.
       01  WS-BOOK                     USAGE BINARY-LONG UNSIGNED.
       01  WS-FIRST                    USAGE BINARY-LONG UNSIGNED.
       01  WS-SECOND                   USAGE BINARY-LONG UNSIGNED.
       01  WS-TAB                      USAGE BINARY-LONG UNSIGNED.
       01  WS-CHILD                    USAGE BINARY-LONG UNSIGNED.
       01  WS-HANDLE                   USAGE BINARY-LONG UNSIGNED.
       01  WS-ANSWER                   USAGE BINARY-LONG.
       01  WS-CLASS                    PIC X(32).
       01  WS-PAGE-NAME                PIC X(8).
       01  WS-PAGE-CAPTION             PIC X(8).
       01  WS-NAME-BLOCK.
           05  WS-NAME-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  WS-NAME                 PIC X(8).
       01  WS-EMPTY.
           05  WS-EMPTY-RESULT         PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(14) VALUE LOW-VALUES.
      *> TCM_GETITEMCOUNT and TCM_GETCURSEL
       01  WS-GET-ITEM-COUNT           USAGE BINARY-LONG VALUE 4868.
       01  WS-GET-CURSEL               USAGE BINARY-LONG VALUE 4875.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "BOOK" TO KIV-WIN-NAME
           MOVE 60 TO KIV-WIN-COLUMNS
           MOVE 20 TO KIV-WIN-ROWS
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW BOOK" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "BOOK" TO WS-PAGE-NAME
           PERFORM GET-HANDLE
           MOVE WS-HANDLE TO WS-BOOK
           MOVE KIV-WIN-NUMBER TO WS-BOOK-NUMBER

           MOVE "FIRST" TO WS-PAGE-NAME
           MOVE "Address" TO WS-PAGE-CAPTION
           PERFORM OPEN-PAGE
           MOVE WS-HANDLE TO WS-FIRST
           MOVE "SECOND" TO WS-PAGE-NAME
           MOVE "Orders" TO WS-PAGE-CAPTION
           PERFORM OPEN-PAGE
           MOVE WS-HANDLE TO WS-SECOND

           PERFORM FIND-TAB-CONTROL
           IF WS-TAB = 0
               DISPLAY "FAIL kiv BOOK has no tab control"
               ADD 1 TO WS-FAILURES
           ELSE
               PERFORM USE-THE-PAGES
           END-IF

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-EMPTY
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the pages came forward with their tabs"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       USE-THE-PAGES.
           MOVE "the newest page's tab" TO WS-LABEL
           MOVE 1 TO WS-WANT
           PERFORM CHECK-SELECTED-TAB

           MOVE "FIRST" TO WS-NAME
           SET KIV-ACTIVATE-WINDOW TO TRUE
           PERFORM CALL-WITH-NAME
           MOVE "the activated page's tab" TO WS-LABEL
           MOVE 0 TO WS-WANT
           PERFORM CHECK-SELECTED-TAB
           CALL "IsWindowVisible" USING BY VALUE WS-FIRST
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 1 TO WS-WANT
           MOVE "the activated page shown" TO WS-LABEL
           PERFORM CHECK-VALUE
           CALL "IsWindowVisible" USING BY VALUE WS-SECOND
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 0 TO WS-WANT
           MOVE "the other page hidden" TO WS-LABEL
           PERFORM CHECK-VALUE

           MOVE "SECOND" TO WS-NAME
           SET KIV-SELECT-WINDOW TO TRUE
           PERFORM CALL-WITH-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-EMPTY
           SET KIV-CLOSE-WINDOW TO TRUE
           MOVE "CLOSE-WINDOW SECOND" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           CALL "SendMessageA" USING BY VALUE WS-TAB
               BY VALUE WS-GET-ITEM-COUNT BY VALUE 0 BY VALUE 0
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 1 TO WS-WANT
           MOVE "tabs left after a page closed" TO WS-LABEL
           PERFORM CHECK-VALUE.

       OPEN-PAGE.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE WS-PAGE-NAME TO KIV-WIN-NAME
           MOVE 40 TO KIV-WIN-COLUMNS
           MOVE 10 TO KIV-WIN-ROWS
           MOVE WS-BOOK-NUMBER TO KIV-WIN-PARENT
           MOVE "t" TO KIV-WIN-TYPE
           MOVE WS-PAGE-CAPTION TO KIV-WIN-CAPTION
           MOVE 8 TO KIV-WIN-CAPTION-LENGTH
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW of a page" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM GET-HANDLE.

       GET-HANDLE.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE WS-PAGE-NAME TO KIV-WIN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-GET-WINDOW TO TRUE
           MOVE "GET-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-WIN-HANDLE TO WS-HANDLE.

      *> The child of BOOK whose class is the tab control's.
       FIND-TAB-CONTROL.
           MOVE 0 TO WS-TAB
           CALL "GetWindow" USING BY VALUE WS-BOOK BY VALUE 5
               RETURNING WS-CHILD
           PERFORM UNTIL WS-CHILD = 0
               MOVE SPACES TO WS-CLASS
               CALL "GetClassNameA" USING BY VALUE WS-CHILD
                   BY REFERENCE WS-CLASS BY VALUE 32
                   RETURNING WS-ANSWER
               IF WS-CLASS(1:15) = "SysTabControl32"
                   MOVE WS-CHILD TO WS-TAB
               END-IF
               CALL "GetWindow" USING BY VALUE WS-CHILD BY VALUE 2
                   RETURNING WS-CHILD
           END-PERFORM.

       CHECK-SELECTED-TAB.
           CALL "SendMessageA" USING BY VALUE WS-TAB
               BY VALUE WS-GET-CURSEL BY VALUE 0 BY VALUE 0
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           PERFORM CHECK-VALUE.

       CALL-WITH-NAME.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-NAME-BLOCK
           MOVE WS-NAME TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.
       COPY TESTCHK.
