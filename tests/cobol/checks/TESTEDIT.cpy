      *> The steps the editor test programs share (with KIVLIB and
      *> KIVEDIT): the library named in KIV-EDT-LIBRARY-NAME made new and
      *> empty, the editor run with the block as the program set it, the
      *> end by Exit checked, and the library opened again to read back
      *> what the editor saved.
       CREATE-EDITED-LIBRARY.
           MOVE KIV-EDT-LIBRARY-NAME TO KIV-LIB-FILE-NAME
           SET KIV-LIB-READ-WRITE TO TRUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-LIBRARY-BLOCK
           SET KIV-CREATE-LIBRARY TO TRUE
           MOVE "CREATE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-CLOSE-LIBRARY TO TRUE
           MOVE "CLOSE-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> WS-LABEL names the call in a failure.
       RUN-THE-EDITOR.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-EDITOR-BLOCK
           SET KIV-RUN-EDITOR TO TRUE
           PERFORM CALL-AND-EXPECT-0.

       EXPECT-EXIT.
           MOVE "the menu id of Exit" TO WS-LABEL
           MOVE KIV-EDT-MENU-ID TO WS-GOT
           MOVE 28 TO WS-WANT
           PERFORM CHECK-VALUE.

       OPEN-EDITED-LIBRARY.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-LIBRARY-BLOCK
           SET KIV-OPEN-LIBRARY TO TRUE
           MOVE "OPEN-LIBRARY" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The panel KIV-NAME names, from the library opened again.
       LOAD-SAVED-PANEL.
           PERFORM OPEN-EDITED-LIBRARY
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-LOAD-PANEL TO TRUE
           MOVE SPACES TO WS-LABEL
           STRING "LOAD-PANEL of " KIV-NAME DELIMITED BY SIZE
               INTO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.
